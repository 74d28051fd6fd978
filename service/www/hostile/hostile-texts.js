/* Test pages only: the hostile texts the injection journeys send through the client. The
   journey keeps the same texts and compares what arrives byte for byte. Each would set
   window.__injected, were it ever run as script or taken as markup. */
var kHostileUser = 'q\'uote"s \\back\\slash <\/script><script>window.__injected=\'user\'<\/script>\n' +
    '\');window.__injected=\'user2\';//';
var kHostilePass = '"+(window.__injected=\'pass\')+"\r\n${window.__injected=\'pass2\'}`\\\u2028\u2029' +
    '<img src=x onerror="window.__injected=\'pass3\'">';
var kHostileExternalId = '\\\');window.__injected=\'uid\';//\\u0027';
/* The login type is stored as it is, so it holds no line break. */
var kHostileLoginType = '1\';window.__injected=\'type\';\'';
