// Memory the engine keeps for pages that have gone.
#pragma once

namespace telvara {

// Asks every web process of the client to drop its memory cache: the decoded images, style
// sheets and scripts of pages no view shows any more (the resources of pages still shown stay,
// and the disk cache keeps them all). Returns at once; the engine does it in the background.
void ReleaseEngineMemoryCache();

} // namespace telvara
