/* Test pages only: helpers shared by the pages the client's hostile-page journeys load. No page
   of the service links here. */
window.__hostileCalls = window.__hostileCalls || [];

function hostileRecord(name, args) {
  var list = Array.prototype.slice.call(args);
  window.__hostileCalls.push({ name: name, args: list });
  return list;
}

function hostileCalls(name, inWindow) {
  var calls = (inWindow || window).__hostileCalls || [];
  return calls.filter(function (call) { return call.name === name; });
}

function hostileSetField(name, value) {
  var fields = document.getElementsByName(name);
  for (var i = 0; i < fields.length; i++) fields[i].value = value;
}

/* Every received text travels percent-encoded, so the report stays one plain line of
   setting.ini whatever the texts hold. */
function hostileEncodeList(list) {
  return list.map(function (text) { return encodeURIComponent(String(text)); }).join(',');
}

/* Hands a report to the journey through the exit choice the client stores in setting.ini
   ("tipAgain"); choice "1" keeps the client running, hidden in the tray. */
function hostileReport(text) {
  hostileSetField('hidExitWinWantType', '1');
  hostileSetField('hidExitWinTipAgain', 'hostile:' + text);
  window.location.href = '$EXIT_BTN_OK';
}

function hostileShow(text, colour) {
  var state = document.getElementById('state');
  if (state) state.textContent = text;
  if (colour) document.body.style.background = colour;
}

/* The functions the client calls on a main page that a test page has no use for. */
function LoadVXIndex() { hostileRecord('LoadVXIndex', arguments); }
function SetMainLoginInfo() { hostileRecord('SetMainLoginInfo', arguments); }
function ChangePageSize() { hostileRecord('ChangePageSize', arguments); }
function CloseOpenSysWindow() { hostileRecord('CloseOpenSysWindow', arguments); }
