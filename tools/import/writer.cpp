// File lines in the layout of the game's lists, and the replacement of files: temporary file,
// fsync, a hard link (or a rename) keeping the old file as PATH~, then rename into place.
#include "writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "universe/codepage.h"
#include "universe/gamelock.h"

namespace warpnav {
namespace {

void appendf(std::string& out, const char* fmt, int v) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, fmt, v);
  out.append(buf, static_cast<size_t>(n));
}

// One file's way through the replacement.
struct Job {
  const OutFile* file = nullptr;
  std::string path;      // the file replaced: the path, or where its symbolic link leads
  std::string tmp;       // the new text, until renamed into place
  std::string bak;       // a hard link to the old file, until renamed to PATH~
  bool existed = false;  // there is an old file
  mode_t mode = 0;
  bool renamemode = false;  // no hard links here: the old file itself becomes PATH~
  bool tmpmade = false;
  bool placed = false;    // the new file is in place
  bool oldmoved = false;  // rename mode: the old file is PATH~ now
  bool bakplaced = false;
};

// The injected failure of a test, counted once per step.
bool fault(WriteFaults* f) {
  if (!f) return false;
  if (f->stopped) return true;
  if (f->steps == f->stopat) f->stopped = true;
  if (f->steps++ != f->failat && !f->stopped) return false;
  errno = f->error;
  return true;
}

std::string why(const std::string& what, const std::string& path) {
  return what + " " + printablename(path) + ": " + std::strerror(errno);
}

std::string dirof(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The fixed names of the temporary files beside PATH: its new text, and a link to the old file.
std::string newname(const std::string& path) {
  return path + ".import-new";
}
std::string oldname(const std::string& path) {
  return path + "~.import-old";
}

std::string basenameof(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether two directory paths are one directory, whatever way they are written.
bool samedir(const std::string& a, const std::string& b) {
  struct stat x {};
  struct stat y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

// Whether two paths name one entry of one directory (the entry itself need not exist).
bool sameentry(const std::string& a, const std::string& b) {
  return basenameof(a) == basenameof(b) && samedir(dirof(a), dirof(b));
}

// How the journal names `path`: by its name alone when it lies beside the journal, else by its
// absolute path, so that the journal reads the same from any working directory.
bool journalname(const std::string& path, const std::string& journal, std::string& name) {
  if (samedir(dirof(path), dirof(journal))) {
    name = basenameof(path);
    return true;
  }
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::canonical(dirof(path), ec);
  if (ec) return false;
  name = (dir / basenameof(path)).string();
  return true;
}

// A name the journal holds, as a path from here: names are relative to the journal's directory.
std::string fromjournal(const std::string& name, const std::string& journal) {
  const std::string dir = dirof(journal);
  if (name.starts_with('/') || dir == ".") return name;
  return dir + "/" + name;
}

// Opens an existing journal without waiting (a pipe has no end to wait for) and reads it whole;
// what is not a regular file, or too big to be one this import wrote, is refused unread.
std::string readjournalfile(const std::string& journal, std::string& text, bool& found) {
  found = false;
  const std::string refuse = "; look at it, and remove it to go on";
  struct stat st {};
  if (::stat(journal.c_str(), &st) != 0) {
    if (errno == ENOENT && !pathexists(journal)) return "";
    return why("cannot read", journal);
  }
  found = true;
  if (!S_ISREG(st.st_mode)) return printablename(journal) + " is not a regular file" + refuse;
  int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return why("cannot read", journal);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return printablename(journal) + " is not a regular file" + refuse;
  }
  const std::string toobig = printablename(journal) + " is larger than any journal (" +
                             std::to_string(kMaxJournal) + " bytes)" + refuse;
  if (st.st_size > static_cast<off_t>(kMaxJournal)) {
    ::close(fd);
    return toobig;
  }
  text.clear();
  char buf[4096];
  ssize_t n = 0;
  while (text.size() <= kMaxJournal && (n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  const int readerrno = errno;
  ::close(fd);
  if (n < 0) {
    errno = readerrno;
    return why("cannot read", journal);
  }
  // It may have grown since it was looked at.
  if (text.size() > kMaxJournal) return toobig;
  return "";
}

// Whether a journal's entry names one of the game's own files (`expected`, where their links
// lead) and exactly that file's temporary names: only then may its renames be carried out.
bool entryofgame(const JournalEntry& e, const std::string& journal,
                 const std::vector<std::string>& expected) {
  if (e.tmp != newname(e.path) || (!e.bak.empty() && e.bak != oldname(e.path))) return false;
  const std::string path = fromjournal(e.path, journal);
  return std::any_of(expected.begin(), expected.end(),
                     [&](const std::string& p) { return sameentry(path, p); });
}

bool writeall(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the new text to a temporary file next to the old one, with the old file's mode. The
// name is fixed (the import holds the game's lock), so that a later import can find what an
// interrupted one left.
std::string prepare(Job& job, mode_t umaskbits, WriteFaults* faults) {
  const std::string& path = job.path;
  struct stat st {};
  if (fault(faults) || ::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return why("cannot examine", path);
  } else {
    if (!S_ISREG(st.st_mode)) return printablename(path) + " is not a regular file";
    job.existed = true;
  }
  job.mode = job.existed ? (st.st_mode & 07777) : (0666 & ~umaskbits);
  const std::string tmp = newname(path);
  ::unlink(tmp.c_str());
  int fd = fault(faults)
               ? -1
               : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return why("cannot create a temporary file for", path);
  job.tmp = tmp;
  job.tmpmade = true;
  std::string error;
  if (fault(faults) || ::fchmod(fd, job.mode) != 0)
    error = why("cannot set the mode of", job.tmp);
  else if (fault(faults) || !writeall(fd, job.file->text))
    error = why("cannot write", job.tmp);
  else if (fault(faults) || ::fsync(fd) != 0)
    error = why("cannot flush", job.tmp);
  if (fault(faults)) {
    if (error.empty()) error = why("cannot close", job.tmp);
    ::close(fd);
  } else if (::close(fd) != 0 && error.empty()) {
    error = why("cannot close", job.tmp);
  }
  return error;
}

bool nolinks(int e) {
  return e == EPERM || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK || e == ENOSYS || e == EXDEV;
}

// Keeps the old file under a temporary name by a hard link, to become PATH~ at the end.
std::string linkold(Job& job, WriteFaults* faults) {
  const std::string& path = job.path;
  if (faults && faults->nolinks) {
    job.renamemode = true;
    return "";
  }
  const std::string name = oldname(path);
  ::unlink(name.c_str());
  if (fault(faults) || ::link(path.c_str(), name.c_str()) != 0) {
    if (!nolinks(errno)) return why("cannot link", path);
    job.renamemode = true;
    return "";
  }
  job.bak = name;
  return "";
}

bool renamed(const std::string& from, const std::string& to, WriteFaults* faults) {
  return !fault(faults) && ::rename(from.c_str(), to.c_str()) == 0;
}

std::string syncdir(const std::string& dir, WriteFaults* faults) {
  int fd = fault(faults) ? -1 : ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return why("cannot open the directory", dir);
  std::string error;
  if (fault(faults) || ::fsync(fd) != 0) error = why("cannot flush the directory", dir);
  ::close(fd);
  return error;
}

// Puts every old file back in place and removes every temporary file; returns what failed.
std::string rollback(std::vector<Job>& jobs) {
  std::string error;
  auto restore = [&](const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
      error += "; cannot put back " + printablename(to) + ": " + std::strerror(errno);
  };
  for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {
    Job& job = *it;
    const std::string& path = job.path;
    if (job.placed) {
      if (!job.existed)
        ::unlink(path.c_str());
      else if (job.renamemode || job.bakplaced)
        restore(path + "~", path);
      else
        restore(job.bak, path);
    } else if (job.oldmoved) {
      restore(path + "~", path);
    }
    if (job.tmpmade && !job.placed) ::unlink(job.tmp.c_str());
    if (!job.bak.empty() && !job.bakplaced && !(job.placed && job.existed))
      ::unlink(job.bak.c_str());
  }
  return error;
}

}  // namespace

std::string warpline(int sector, const WarpList& warps) {
  std::string out;
  appendf(out, "%4d", sector);
  if (warps.count == 0) {
    out += " 0\n";
    return out;
  }
  WarpList w = warps;
  std::sort(w.warp.begin(), w.warp.begin() + w.count);
  for (int k = 0; k < w.count; ++k) appendf(out, " %4d", w.warp[static_cast<size_t>(k)]);
  out += '\n';
  return out;
}

std::string portline(int sector, const PortSlot& port) {
  std::string out;
  appendf(out, "%4d", sector);
  if (!port.has) {
    out += " 0\n";
    return out;
  }
  for (size_t g = 0; g < 3; ++g) {
    // The sign stands right after the blank: the reader takes "-" there as "buys", and the
    // blank for "sells" keeps a fuel ore quantity of 0 from reading as "no port".
    const int q = port.figures.quantity[g];
    out += q < 0 ? " -" : "  ";
    appendf(out, "%4d", q < 0 ? -q : q);
    appendf(out, " %3d%%", port.figures.percent[g]);
  }
  out += '\n';
  return out;
}

std::string warptext(const std::vector<WarpList>& warps) {
  std::string out;
  out.reserve(warps.size() * 24);
  for (size_t s = 1; s < warps.size(); ++s) out += warpline(static_cast<int>(s), warps[s]);
  return out;
}

std::string porttext(const std::vector<PortSlot>& ports) {
  std::string out;
  out.reserve(ports.size() * 16);
  for (size_t s = 1; s < ports.size(); ++s) out += portline(static_cast<int>(s), ports[s]);
  return out;
}

std::string resolvelink(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return at;
    target.resize(static_cast<size_t>(n));
    at = target.starts_with('/') ? target : dirof(at) + "/" + target;
  }
  return at;
}

std::string savefiles(const std::vector<OutFile>& files, WriteFaults* faults,
                      const std::string& journal) {
  const mode_t umaskbits = ::umask(0);
  ::umask(umaskbits);
  std::vector<Job> jobs(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    jobs[k].file = &files[k];
    jobs[k].path = resolvelink(files[k].path);
  }

  std::string error;
  // Every new file is written and every old one linked before any is replaced.
  for (Job& job : jobs)
    if (error.empty()) error = prepare(job, umaskbits, faults);
  for (Job& job : jobs)
    if (error.empty() && job.existed) error = linkold(job, faults);
  // The point of no return: from here on a later import finishes what this one began.
  bool journaled = false;
  if (error.empty() && !journal.empty()) {
    std::vector<JournalEntry> entries;
    for (const Job& job : jobs) {
      std::string name;
      if (!journalname(job.path, journal, name)) {
        error = why("cannot name in " + printablename(journal) + " the file", job.path);
        break;
      }
      entries.push_back({name, newname(name), job.bak.empty() ? "" : oldname(name),
                         job.existed && job.renamemode});
    }
    if (error.empty()) error = writejournal(journal, entries, faults);
    journaled = error.empty();
  }
  for (Job& job : jobs) {
    if (!error.empty()) break;
    const std::string& path = job.path;
    if (job.existed && job.renamemode) {
      if (!renamed(path, path + "~", faults)) {
        error = why("cannot rename", path);
        break;
      }
      job.oldmoved = true;
    }
    if (!renamed(job.tmp, path, faults)) {
      error = why("cannot replace", path);
      break;
    }
    job.placed = true;
  }
  for (Job& job : jobs) {
    if (!error.empty()) break;
    if (job.bak.empty()) continue;
    if (!renamed(job.bak, job.path + "~", faults)) {
      error = why("cannot keep the old file as", job.path + "~");
      break;
    }
    job.bakplaced = true;
  }
  std::vector<std::string> dirs;
  for (const Job& job : jobs)
    if (std::find(dirs.begin(), dirs.end(), dirof(job.path)) == dirs.end())
      dirs.push_back(dirof(job.path));
  if (error.empty())
    for (const std::string& dir : dirs)
      if (error.empty()) error = syncdir(dir, faults);
  if (faults && faults->stopped) return error;
  if (!error.empty()) error += rollback(jobs);
  if (journaled) {
    // Done or undone: either way the journal has nothing left to finish.
    if (fault(faults) || ::unlink(journal.c_str()) != 0) {
      if (error.empty()) error = why("cannot remove", journal);
    } else if (std::string e = syncdir(dirof(journal), faults); error.empty()) {
      error = e;
    }
  }
  return error;
}

std::string writejournal(const std::string& journal, const std::vector<JournalEntry>& entries,
                         WriteFaults* faults) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const JournalEntry& e : entries) {
    for (const std::string* name : {&e.path, &e.tmp, &e.bak})
      if (name->find('\n') != std::string::npos)
        return "cannot name " + *name + " in " + journal + ": it holds a line break";
    text += "file " + e.path + "\nnew " + e.tmp + "\n";
    if (!e.bak.empty()) text += "old " + e.bak + "\n";
    if (e.renameold) text += "rename-old\n";
    text += "end\n";
  }
  if (text.size() > kMaxJournal)
    return "cannot name the files in " + journal + ": their names are too long";
  // Written whole beside its place and renamed there, so that no half journal is ever read.
  const std::string tmp = journal + ".new";
  ::unlink(tmp.c_str());
  int fd = fault(faults)
               ? -1
               : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return why("cannot create", tmp);
  std::string error;
  if (fault(faults) || !writeall(fd, text))
    error = why("cannot write", tmp);
  else if (fault(faults) || ::fsync(fd) != 0)
    error = why("cannot flush", tmp);
  if (::close(fd) != 0 && error.empty()) error = why("cannot close", tmp);
  if (error.empty() && !renamed(tmp, journal, faults)) error = why("cannot rename", tmp);
  if (error.empty()) error = syncdir(dirof(journal), faults);
  if (!error.empty() && !(faults && faults->stopped)) {
    ::unlink(tmp.c_str());
    ::unlink(journal.c_str());
  }
  return error;
}

bool readjournal(const std::string& text, std::vector<JournalEntry>& entries) {
  entries.clear();
  size_t at = 0;
  auto line = [&](std::string& out) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    out = text.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string l;
  if (!line(l) || l != kJournalHeader) return false;
  JournalEntry e;
  bool open = false;
  while (line(l)) {
    if (l.starts_with("file ") && !open) {
      e = JournalEntry{l.substr(5), "", "", false};
      open = true;
    } else if (l.starts_with("new ") && open) {
      e.tmp = l.substr(4);
    } else if (l.starts_with("old ") && open) {
      e.bak = l.substr(4);
    } else if (l == "rename-old" && open) {
      e.renameold = true;
    } else if (l == "end" && open && !e.path.empty() && !e.tmp.empty()) {
      entries.push_back(e);
      open = false;
    } else {
      return false;
    }
  }
  return !open && at == text.size();
}

std::string finishimport(const std::string& journal, const std::vector<std::string>& paths,
                         std::string& done) {
  done.clear();
  std::string text;
  bool found = false;
  if (std::string error = readjournalfile(journal, text, found); !error.empty()) return error;
  std::vector<std::string> dirs;
  auto touched = [&](const std::string& path) {
    if (std::find(dirs.begin(), dirs.end(), dirof(path)) == dirs.end()) dirs.push_back(dirof(path));
  };
  if (found) {
    std::vector<JournalEntry> entries;
    if (!readjournal(text, entries))
      return journal +
             " is not a journal this import can finish; look at it, and remove it to go on";
    // Every entry is checked before any rename: a journal written by hand or left by another
    // game's import must not move files of its choosing.
    std::vector<std::string> expected;
    for (const std::string& p : paths) expected.push_back(resolvelink(p));
    for (const JournalEntry& e : entries)
      if (!entryofgame(e, journal, expected))
        return printablename(journal) + " names " + printablename(e.path) +
               ", which is not a file of this game or its own temporary file; nothing changed: "
               "look at it, and remove it to go on";
    // The new files were whole and on the disk before the journal was written: carry every
    // rename out that had not happened yet.
    std::string finished;
    for (const JournalEntry& entry : entries) {
      const std::string path = fromjournal(entry.path, journal);
      const std::string tmp = fromjournal(entry.tmp, journal);
      const std::string bak = entry.bak.empty() ? "" : fromjournal(entry.bak, journal);
      touched(path);
      if (pathexists(tmp)) {
        if (entry.renameold && pathexists(path) &&
            ::rename(path.c_str(), (path + "~").c_str()) != 0)
          return why("cannot rename", path);
        if (::rename(tmp.c_str(), path.c_str()) != 0) return why("cannot replace", path);
      }
      if (!bak.empty() && pathexists(bak) && ::rename(bak.c_str(), (path + "~").c_str()) != 0)
        return why("cannot keep the old file as", path + "~");
      finished += (finished.empty() ? "" : ", ") + printablename(path);
    }
    for (const std::string& dir : dirs)
      if (std::string error = syncdir(dir, nullptr); !error.empty()) return error;
    if (::unlink(journal.c_str()) != 0) return why("cannot remove", journal);
    if (std::string error = syncdir(dirof(journal), nullptr); !error.empty()) return error;
    done = "finished an interrupted import: " + finished;
  }
  // Temporary files of an import stopped before its journal: their import changed nothing.
  bool removed = false;
  for (const std::string& p : paths) {
    const std::string path = resolvelink(p);
    for (const std::string& tmp : {newname(path), oldname(path)})
      if (::unlink(tmp.c_str()) == 0) {
        removed = true;
        touched(path);
      }
  }
  if (::unlink((journal + ".new").c_str()) == 0) removed = true;
  if (removed) {
    for (const std::string& dir : dirs) syncdir(dir, nullptr);
    if (done.empty()) done = "removed the temporary files of an interrupted import";
  }
  return "";
}

}  // namespace warpnav
