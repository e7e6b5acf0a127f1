// In a browser the files live in memory and reach the browser's own storage (IndexedDB) only
// when written through; this does that (the page queues it and never loses a request made
// while one is under way). On the desktop files are already on disk: nothing to do.
#pragma once

namespace engine {

void PersistStorage();

}  // namespace engine
