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

#include "universe/codepage.h"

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
  if (f->steps++ != f->failat) return false;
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

// Writes the new text to a temporary file next to the old one, with the old file's mode.
std::string prepare(Job& job, mode_t umaskbits, WriteFaults* faults) {
  const std::string& path = job.file->path;
  struct stat st {};
  if (fault(faults) || ::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return why("cannot examine", path);
  } else {
    if (!S_ISREG(st.st_mode)) return printablename(path) + " is not a regular file";
    job.existed = true;
  }
  job.mode = job.existed ? (st.st_mode & 07777) : (0666 & ~umaskbits);
  std::string tmpl = path + ".XXXXXX";
  int fd = fault(faults) ? -1 : ::mkstemp(tmpl.data());
  if (fd < 0) return why("cannot create a temporary file for", path);
  job.tmp = tmpl;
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
  const std::string& path = job.file->path;
  if (faults && faults->nolinks) {
    job.renamemode = true;
    return "";
  }
  std::string name = path + "~.XXXXXX";
  int fd = fault(faults) ? -1 : ::mkstemp(name.data());
  if (fd < 0) return why("cannot create a temporary file for", path + "~");
  ::close(fd);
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
    const std::string& path = job.file->path;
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

std::string savefiles(const std::vector<OutFile>& files, WriteFaults* faults) {
  const mode_t umaskbits = ::umask(0);
  ::umask(umaskbits);
  std::vector<Job> jobs(files.size());
  for (size_t k = 0; k < files.size(); ++k) jobs[k].file = &files[k];

  std::string error;
  // Every new file is written and every old one linked before any is replaced.
  for (Job& job : jobs)
    if (error.empty()) error = prepare(job, umaskbits, faults);
  for (Job& job : jobs)
    if (error.empty() && job.existed) error = linkold(job, faults);
  for (Job& job : jobs) {
    if (!error.empty()) break;
    const std::string& path = job.file->path;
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
    if (!renamed(job.bak, job.file->path + "~", faults)) {
      error = why("cannot keep the old file as", job.file->path + "~");
      break;
    }
    job.bakplaced = true;
  }
  if (error.empty()) {
    std::vector<std::string> dirs;
    for (const Job& job : jobs)
      if (std::find(dirs.begin(), dirs.end(), dirof(job.file->path)) == dirs.end())
        dirs.push_back(dirof(job.file->path));
    for (const std::string& dir : dirs)
      if (error.empty()) error = syncdir(dir, faults);
  }
  if (!error.empty()) error += rollback(jobs);
  return error;
}

}  // namespace warpnav
