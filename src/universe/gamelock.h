// The lock and the journal beside a game's files: an import holds GAME.lock exclusively while it
// reads, merges and writes, warpnav holds it shared while it reads; GAME.journal is left only by
// an import that stopped between its renames.
#pragma once

#include <functional>
#include <string>

namespace warpnav {

// GAME.lock and GAME.journal for the game name as typed (a directory may be part of it).
std::string lockpath(const std::string& game);
std::string journalpath(const std::string& game);

// A lock held on GAME.lock; given up when the value goes. The file itself stays.
struct GameLock {
  GameLock() = default;
  GameLock(GameLock&& other) noexcept : fd(other.fd) { other.fd = -1; }
  GameLock& operator=(GameLock&& other) noexcept;
  GameLock(const GameLock&) = delete;
  GameLock& operator=(const GameLock&) = delete;
  ~GameLock();
  bool held() const { return fd >= 0; }
  int fd = -1;
};

enum class LockKind { shared, exclusive };

// How long to wait: `notice` is called once when `noticems` have passed without the lock; the
// wait ends unlocked after `timeoutms`.
struct LockWait {
  int timeoutms = 30000;
  int noticems = 1000;
  std::function<void()> notice;
};

enum class LockResult {
  held,      // `lock` holds it
  timedout,  // another process held it for the whole wait
  nofile,    // the lock file does not exist and `create` was false
  failed,    // the lock file cannot be made or opened (`error` says why)
};

// Takes GAME.lock as `kind`. With `create` a missing lock file is made beside the game's files,
// with their permissions (those of GAME.sct, else GAME.prt, else the umask's).
LockResult lockgame(const std::string& game, LockKind kind, const LockWait& wait, bool create,
                    GameLock& lock, std::string& error);

// Whether a file of that name exists (any kind).
bool pathexists(const std::string& path);

}  // namespace warpnav
