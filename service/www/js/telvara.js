/* Shared helpers of the Telvara pages: call records, command navigation, sign-in requests. */
window.__telvaraCalls = window.__telvaraCalls || [];

/* Every function the client calls records what it received, so the client's tests can read it back. */
function telvaraRecord(name, args) {
  var list = Array.prototype.slice.call(args);
  window.__telvaraCalls.push({ name: name, args: list });
  return list;
}

/* The client acts on navigations to command words such as "$SYS_BTN_MIN". */
function telvaraCommand(word) {
  window.location.href = word;
}

/* "20120301090507" -> "2012-03-01 09:05:07"; anything else is returned as it is. */
function telvaraFormatTime(text) {
  var t = String(text || '');
  if (!/^\d{14}$/.test(t)) return t;
  return t.substr(0, 4) + '-' + t.substr(4, 2) + '-' + t.substr(6, 2) + ' ' +
         t.substr(8, 2) + ':' + t.substr(10, 2) + ':' + t.substr(12, 2);
}

function telvaraSetText(id, text) {
  var node = document.getElementById(id);
  if (node) node.textContent = text;
}

function telvaraSetField(name, value) {
  var fields = document.getElementsByName(name);
  for (var i = 0; i < fields.length; i++) fields[i].value = value;
}

/* Posts JSON and calls done(status, reply); a network failure gives status 0 and an empty reply. */
function telvaraPost(url, body, done) {
  var request = new XMLHttpRequest();
  request.open('POST', url, true);
  request.setRequestHeader('Content-Type', 'application/json');
  request.onload = function () {
    var reply = {};
    try { reply = JSON.parse(request.responseText); } catch (e) { reply = {}; }
    done(request.status, reply);
  };
  request.onerror = function () { done(0, {}); };
  request.send(JSON.stringify(body));
}

/* Loaded with "?watch" in its address, a page asks its service for news every half second, as
   the service's live pages do, and opens the home page once the service no longer answers: a page
   that fails in the middle of a session, for the client's journeys. */
if (/[?&]watch(&|$)/.test(window.location.search)) {
  setInterval(function () {
    fetch('/index.html', { method: 'HEAD', cache: 'no-store' }).catch(function () {
      window.location.href = '/index.html';
    });
  }, 500);
}

/* A page served over http tells its service where its named elements are drawn, in its own pixels
   from its top-left corner, once loaded and after every resize: the service notes it, so the
   client's journeys point at the element where the page drew it. Returns the report, for a page
   to send again when it shows a part it hid. */
function telvaraReportPlaces(page, ids) {
  var report = function () {
    if (!/^https?:$/.test(window.location.protocol) || !navigator.sendBeacon) return;
    ids.forEach(function (id) {
      var node = document.getElementById(id);
      if (!node) return;
      var r = node.getBoundingClientRect();
      navigator.sendBeacon('/api/page-place?page=' + page + '&id=' + id + '&x=' + Math.round(r.left) +
                           '&y=' + Math.round(r.top) + '&w=' + Math.round(r.width) + '&h=' + Math.round(r.height));
    });
  };
  window.addEventListener('load', report);
  window.addEventListener('resize', report);
  return report;
}
