// The loopback fakes of the Linux tests as a program of their own, serving the fixed script of
// support/fake_servers_script.h to the Windows network tests under wine. Once both servers listen, it writes their
// base URLs, HTTP then WebSocket, one a line, to the file it is given; it serves until SIGTERM or SIGINT.
#include "support/linux/fake_servers/http_routes.h"
#include "support/linux/fake_servers/ws_behaviours.h"
#include "support/temp_dir.h"

#include <pthread.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_servers <url file>\n");
        return 2;
    }
    // Blocked before any thread starts, so that every thread inherits the mask and only sigwait takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    vc::test::FakeHttpServer http;
    vc::test::add_script_routes(http);
    vc::test::FakeWsServer ws;
    std::atomic<bool> stop{false};
    std::thread players([&] { vc::test::serve_ws_script(ws, stop); });

    // Written whole under another name first: the runner starts reading once the file exists.
    const std::filesystem::path file = argv[1];
    const std::filesystem::path partial = file.string() + ".partial";
    vc::test::write_bytes(partial, http.url("") + "\n" + ws.url("") + "\n");
    std::filesystem::rename(partial, file);

    int signal = 0;
    sigwait(&signals, &signal);
    stop.store(true);
    players.join();
    return 0;
}
