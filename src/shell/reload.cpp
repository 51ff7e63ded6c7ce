// The reload between commands: the stamps compared, the three files read again under the game's
// lock, the new universe swapped in whole, and the difference told on the message line.
#include "shell/reload.h"

#include <utility>

#include "platform/console/console.h"

namespace warpnav {

bool followfiles(Session& session) {
  if (!session.reload) return false;
  if (stampfiles(session.files) == session.stamp) return false;
  Universe fresh;
  std::string notices;
  FilesStamp stamp{};
  const LoadResult r = loadlocked(session.files, fresh, session.sectors, {}, notices, stamp);
  // A failed read is tried again only once the files change again, not every second.
  session.stamp = stamp;
  std::string message;
  if (r.ok()) {
    // A file rewritten with what it held (touched, saved unchanged) is not worth a word.
    const UniverseChanges changes = compareuniverses(session.universe, fresh);
    if (changes != UniverseChanges{}) message = changesmessage(changes);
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
