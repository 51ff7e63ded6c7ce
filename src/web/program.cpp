// The web program: its option table and parser, the help text, the token, and the run: the
// game read, the server bound and its address printed, the files followed, the signals' end.
#include "web/program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

#include "universe/codepage.h"
#include "universe/load.h"
#include "universe/text.h"
#include "web/assets.h"
#include "web/game.h"
#include "web/http/server.h"

// Turns the command line into either a text to print with an exit status or a request to serve a
// game. The parser fills the request through the function each table row points to, and the same
// table yields the help. Serving goes in a fixed order: the game is read, the ending signals are
// blocked, the token is made, the port is bound, and the address is printed before any thread
// starts following files or waiting for a signal. Those two threads share the game and the server
// with the calling thread, which joins both before it returns.
extern char** environ;

namespace warpnav {
namespace {

// One option: its name, its value's name (null: none), its help, and what takes its value.
struct WebOption {
  // 0 when there is only the long form. The parser matches the letters h and V itself, so a new
  // letter here also needs a case in parsewebline.
  char shortname;
  const char* longname;
  const char* value;
  const char* help;
  // Returns an empty string when the value was taken, otherwise the message that parsewebline
  // hands to usageerror.
  std::string (*take)(WebRequest& r, std::string_view value);
};

// Help and version are acted on in parsewebline; this lets it call take for every row without a
// null check.
std::string takenothing(WebRequest&, std::string_view) {
  return {};
}

std::string takeport(WebRequest& r, std::string_view value) {
  const long p = wholenumber(value, 0, 65535);
  if (p < 0) return "--port needs a port number from 0 to 65535, not '" + std::string(value) + "'";
  r.port = static_cast<int>(p);
  // Makes serve try this one port. Without it, a taken 8765 leads to 8766 and on up to 8864; with
  // --port 8765, the same number typed out, a taken port is an error.
  r.portgiven = true;
  return {};
}

std::string takehost(WebRequest& r, std::string_view value) {
  if (value.empty()) return "--host needs an address";
  r.host = std::string(value);
  return {};
}

std::string takenoopen(WebRequest& r, std::string_view) {
  r.open = false;
  return {};
}

std::string takesectors(WebRequest& r, std::string_view value) {
  r.sectors = sectorsvalue(value);
  if (r.sectors) return {};
  return "--sectors needs a number of sectors from 1 to " + std::to_string(kMaxSectors) +
         ", not '" + std::string(value) + "'";
}

constexpr WebOption kOptions[] = {
    {'h', "help", nullptr, "show this text and exit", takenothing},
    {'V', "version", nullptr, "show the version and exit", takenothing},
    {0, "port", "P", "listen on port P (default 8765 or the next free one; 0: any free port)",
     takeport},
    {0, "host", "H", "listen on address H (default 127.0.0.1, this machine only)", takehost},
    {0, "no-open", nullptr, "do not open the page in a browser", takenoopen},
    {0, "sectors", "N", "the universe has N sectors, 1 to 30000 (default: as warpnav)",
     takesectors},
};

const WebOption* findoption(std::string_view name) {
  // The whole name must match: --por is unknown, not short for --port.
  for (const auto& o : kOptions)
    if (name == o.longname) return &o;
  return nullptr;
}

// Status 2 marks a wrong command line, apart from the 1 of a failure at run time.
WebCommandLine usageerror(const std::string& message) {
  WebCommandLine line;
  line.stop = true;
  line.status = 2;
  // The message may quote what was typed: its control bytes are shown escaped, never sent.
  line.err = "warpnav-web: " + printablename(message) + "\n" + webusage();
  return line;
}

// Opens the page in the desktop's browser, without waiting for it.
void openpage(const std::string& address) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser's launcher gets /dev/null for its three standard streams, so its output cannot mix
  // with the address printed on ours.
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  const char* argv[] = {"xdg-open", address.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message is made from that and not from
  // errno.
  const int failed =
      posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    std::fprintf(stderr, "warpnav-web: cannot start xdg-open (%s): open the address yourself\n",
                 std::strerror(failed));
    return;
  }
  // Somebody must wait for the child or it stays a zombie once it ends; a detached thread does,
  // holding its own copy of the pid.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

int serve(const WebRequest& r) {
  const GameChoice choice = choosegame(r.game, r.sectors);
  // The cache's key: the game's absolute path, its directory's links resolved (the game's name
  // is no file itself, so only its directory can be resolved).
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(choice.files.name, ec);
  // With saves a link to /data/w, the game saves/alpha gets the key /data/w/alpha, the same as
  // when it is named there directly. If the directory cannot be resolved, the absolute path stays
  // as it is.
  if (const auto dir = std::filesystem::canonical(absolute.parent_path(), ec); !ec)
    absolute = dir / absolute.filename();
  WebGame game(choice.files, choice.sectors, absolute.string());
  if (const LoadResult loaded = game.open(); !loaded.ok()) {
    std::fputs(loaded.message.c_str(), stderr);
    if (!loaded.message.empty() && loaded.message.back() != '\n') std::fputc('\n', stderr);
    return 1;
  }

  // The signals that end the server are taken by one thread of their own; every other thread
  // (the library's too) is started with them blocked.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  // A thread inherits the mask of the one that starts it, so this must stay ahead of every thread
  // started below, and sigwait needs the signals blocked. During game.open() above they are not
  // yet blocked here.
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  // Writing to a client that has gone then fails with an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  ServeOptions options;
  options.host = r.host;
  options.port = r.port;
  options.nextfree = !r.portgiven;
  options.token = newtoken();
  // An empty token would equal the empty one read from a request that carries none, and so let
  // everyone in.
  if (options.token.empty()) {
    std::fputs("warpnav-web: no random source for the token\n", stderr);
    return 1;
  }
  // The server keeps a reference to the game, which is declared earlier and so outlives it.
  WebServer server(game, options);
  std::string error;
  const int port = server.bind(error);
  if (port == 0) {
    std::fprintf(stderr, "warpnav-web: %s\n", error.c_str());
    return 1;
  }
  const std::string address = pageaddress(r.host, port, options.token);
  if (!loopbackhost(r.host))
    std::fprintf(stderr,
                 "warpnav-web: listening on %s, not only this machine: anyone who can reach "
                 "the machine and has the token can read the game\n",
                 r.host.c_str());
  if (!pagebuilt())
    std::fputs(
        "warpnav-web: the page was not built (no npm when it was compiled): the address "
        "shows only that\n",
        stderr);
  std::printf("%s\n", address.c_str());
  // Into a pipe or a file stdout is buffered in full, and run() below does not return until the
  // end: a reader would wait for the address.
  std::fflush(stdout);
  // The browser may connect before run() starts: the socket already listens, and the connection
  // waits in its queue.
  if (r.open && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) openpage(address);

  std::thread follower([&game] {
    while (!game.stopping()) {
      std::string message;
      // An exception leaving a thread's function would end the whole process.
      try {
        game.follow(message);
      } catch (const std::bad_alloc&) {
        message = "warpnav-web: out of memory reading the changed files: the old ones stay\n";
      }
      if (!message.empty()) std::fputs(message.c_str(), stderr);
      // The deadline makes this the pause between two looks at the files, a second at most.
      game.wait(game.generation(), std::chrono::steady_clock::now() + std::chrono::seconds(1));
    }
  });
  std::thread ender([&server, ending] {
    int sig = 0;
    sigwait(&ending, &sig);
    server.stop();
  });
  server.run();
  // When run() ended without a signal, nobody has stopped the game yet, and the follower's loop
  // would never end.
  game.stop();
  follower.join();
  // The ender may still be waiting (the server ended for another reason): a signal of our own,
  // blocked here as everywhere, wakes it.
  pthread_kill(ender.native_handle(), SIGTERM);
  ender.join();
  return 0;
}

}  // namespace

std::string webusage() {
  return "usage: warpnav-web [-h] [-V] [--port P] [--host H] [--no-open] [--sectors N] [--] "
         "GAME\n";
}

std::string webhelp() {
  std::string s = webusage() +
                  "\nServes the universe of GAME.prt, GAME.sct and GAME.not as a page: the\n"
                  "whole map, each sector's report and every analysis drawn on it, kept up to\n"
                  "date while the files change. Prints the page's address with its token;\n"
                  "every request needs the token. The game's files are only read.\n"
                  "\noptions:\n";
  size_t width = 0;
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& o : kOptions) {
    std::string left = o.shortname ? std::string{'-', o.shortname} + ", " : std::string("    ");
    left += std::string("--") + o.longname + (o.value ? std::string(" ") + o.value : "");
    rows.emplace_back(left, o.help);
    width = std::max(width, left.size());
  }
  // The widest left part, "--sectors N" behind its four spaces, has 15 characters; "-h, --help"
  // has 10 and is followed by 15 - 10 + 2 = 7 spaces.
  for (const auto& [left, right] : rows)
    s += "  " + left + std::string(width - left.size() + 2, ' ') + right + "\n";
  return s + "\nThe whole story: man warpnav-web (in the source tree: man ./docs/warpnav-web.1).\n";
}

// Arguments are taken in order and the first error or help request ends the parse: -h before an
// unknown option shows the help, after it the error. A repeated option overwrites the earlier
// value.
WebCommandLine parsewebline(int argc, const char* const* argv) {
  WebCommandLine line;
  WebRequest& r = line.request;
  bool done = false, gameseen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool help = false, version = false;
    // What follows is no option, so a game whose name starts with a dash can be given.
    if (!done && arg == "--") {
      done = true;
      continue;
    }
    if (!done && arg.starts_with("--")) {
      const size_t equals = arg.find('=');
      // For --port=80 the equals sign is at 6, so the name is the 4 characters from 2 on.
      const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
      const WebOption* o = findoption(name);
      if (!o) return usageerror("unknown option '--" + std::string(name) + "'");
      if (!o->value && equals != arg.npos)
        return usageerror("option '--" + std::string(name) + "' takes no value");
      std::string_view value;
      // The next argument is taken as the value even if it starts with a dash: --port --help
      // complains of the port '--help'.
      if (o->value) {
        if (equals != arg.npos)
          value = arg.substr(equals + 1);
        else if (++i < argc)
          value = argv[i];
        else
          return usageerror("option '--" + std::string(name) + "' needs a value");
      }
      if (std::string error = o->take(r, value); !error.empty()) return usageerror(error);
      help = name == "help";
      version = name == "version";
    } else if (!done && arg.size() > 1 && arg[0] == '-') {
      // Letters may be joined, and the first h or V ends the loop: -hx shows the help, -xh is an
      // error. A lone "-" does not come here but counts as the game.
      for (size_t k = 1; k < arg.size() && !help && !version; ++k) {
        if (arg[k] == 'h')
          help = true;
        else if (arg[k] == 'V')
          version = true;
        else
          return usageerror("unknown option '-" + std::string{arg[k]} + "'");
      }
    } else if (!gameseen) {
      gameseen = true;
      r.game = std::string(arg);
    } else {
      return usageerror("unexpected argument '" + std::string(arg) + "' after the game");
    }
    if (help || version) {
      line.stop = true;
      line.out = help ? webhelp() : "warpnav-web " WARPNAV_VERSION "\n";
      return line;
    }
  }
  if (!gameseen) return usageerror("no GAME given");
  return line;
}

// Compares the text and resolves nothing, so another name for this machine still brings serve's
// warning.
bool loopbackhost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// Gives 32 hex digits from 16 random bytes, which need no escaping in the address or the cookie,
// or an empty string when there is no random source.
std::string newtoken() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // No getrandom (an old kernel): the same source through its device.
      FILE* f = std::fopen("/dev/urandom", "rb");
      // The device fills all 16 bytes anew, whatever getrandom had already given.
      const bool read = f && std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
      if (f) std::fclose(f);
      if (!read) return {};
      break;
    }
    got += static_cast<size_t>(n);
  }
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // The high half comes first: 0xa7 becomes "a7", and 0x05 keeps its zero as "05".
    token += digits[b >> 4];
    token += digits[b & 15];
  }
  return token;
}

int webprogram(int argc, char** argv) {
  try {
    const WebCommandLine line = parsewebline(argc, argv);
    if (line.stop) {
      std::fputs(line.out.c_str(), stdout);
      std::fputs(line.err.c_str(), stderr);
      return line.status;
    }
    return serve(line.request);
  } catch (const std::bad_alloc&) {
    std::fputs("warpnav-web: out of memory\n", stderr);
    return 1;
  }
}

}  // namespace warpnav
