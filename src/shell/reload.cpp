// The reload between commands: the stamps compared, the three files read again under the game's
// lock, the new universe swapped in whole, and the difference told on the message line.
#include "shell/reload.h"

#include <utility>

#include "platform/console/console.h"
#include "universe/codepage.h"
#include "universe/sectornames.h"

namespace warpnav {

bool followfiles(Session& session) {
  if (!session.reload) return false;
  const FilesStamp now = stampfiles(session.files);
  if (now == session.stamp) return false;
  Universe fresh;
  std::string notices;
  FilesStamp stamp = now;
  LoadResult r;
  // A file that became a pipe or a device is not read between commands: the read could wait
  // for ever for a writer, with the menu and Ctrl-C stuck behind it.
  const std::string* paths[] = {&session.files.warps, &session.files.ports, &session.files.notes};
  for (size_t k = 0; k < now.size() && r.ok(); ++k)
    if (now[k].exists && !now[k].regular)
      r = LoadResult{1, printablename(*paths[k]) + " is not a regular file"};
  try {
    if (r.ok()) r = loadlocked(session.files, fresh, session.sectors, {}, notices, stamp);
  } catch (const std::bad_alloc&) {
    // Files too big for the memory there is: the session goes on with what it has, as for
    // files it cannot read.
    fresh = Universe{};
    r = LoadResult{1, "out of memory"};
  }
  // A failed read is tried again only once the files change again, not every second.
  session.stamp = stamp;
  std::string message;
  if (r.ok()) {
    // A file rewritten with what it held (touched, saved unchanged) is not worth a word.
    ChangedSectors named;
    const UniverseChanges changes = compareuniverses(session.universe, fresh, &named);
    if (changes != UniverseChanges{}) message = changesmessage(changes, named);
    session.universe = std::move(fresh);
  } else {
    message =
        "Files changed but cannot be read, so the old ones stay in use: " + messageline(r.message) +
        "\n";
  }
  if (!notices.empty() || !message.empty()) backend().report(notices + message);
  return r.ok();
}

}  // namespace warpnav
