// telvara-demo-service: serves the demo pages and accounts on 127.0.0.1 until SIGINT or SIGTERM.
#include "service/DemoServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// Exit status for bad arguments, kept apart from the 1 that main returns when the certificate,
// port or run fails.
constexpr int kUsageError = 2;

struct Options {
    int port = TELVARA_DEMO_DEFAULT_PORT;
    std::filesystem::path root = TELVARA_DEMO_WWW;
    // Empty unless --tls is given; when set, the startup line also says https.
    std::optional<telvara::TlsFiles> tls;
};

int Usage(const char* message)
{
    if (message)
        std::cerr << "telvara-demo-service: " << message << "\n";
    // The leading literals join at compile time, so TELVARA_DEMO_WWW must be a string literal; the
    // std::to_string part turns the message into a std::string.
    std::cerr << "usage: telvara-demo-service [--port N] [--root DIR] [--tls CERT KEY]\n"
                 "  --port N        port on 127.0.0.1 (0 picks a free one; default " +
                     std::to_string(TELVARA_DEMO_DEFAULT_PORT) +
                     ")\n"
                     "  --root DIR      folder of the pages (default: " TELVARA_DEMO_WWW ")\n"
                     "  --tls CERT KEY  speak https with this certificate chain and private key (PEM files)\n";
    return kUsageError;
}

// Accepts only a whole decimal number from 0 to 65535: "", "80x", "-1" and "70000" fail, and port
// is left unchanged then.
bool ParsePort(const char* text, int& port)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The comma operator prints the usage and still returns 0, since asking for help is not an
        // error.
        if (argument == "--help" || argument == "-h")
            return Usage(nullptr), 0;
        // Every option takes a value, so this is checked before the option is recognised; an
        // unknown last argument is reported as missing a value.
        if (i + 1 >= argc)
            return Usage(("missing value for " + argument).c_str());
        if (argument == "--port") {
            if (!ParsePort(argv[++i], options.port))
                return Usage("the port must be a number from 0 to 65535");
        } else if (argument == "--root") {
            options.root = argv[++i];
        } else if (argument == "--tls") {
            if (i + 2 >= argc)
                return Usage("--tls needs a certificate file and a key file");
            options.tls = telvara::TlsFiles{argv[i + 1], argv[i + 2]};
            i += 2;
        } else {
            return Usage(("unknown option " + argument).c_str());
        }
    }
    std::error_code error;
    if (!std::filesystem::is_directory(options.root, error))
        return Usage(("no such folder: " + options.root.string()).c_str());

    // Signals are taken by one waiting thread, so stopping the server happens outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking before any thread starts makes later threads inherit the mask, so SIGINT and
    // SIGTERM stay pending for sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a closed connection then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    telvara::DemoServer server(options.root, options.tls);
    if (!server.IsValid()) {
        std::cerr << "telvara-demo-service: cannot use the certificate " << options.tls->certificate << " with the key "
                  << options.tls->key << "\n";
        return 1;
    }
    const auto port = server.Bind(options.port);
    if (!port) {
        std::cerr << "telvara-demo-service: cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }

    // A stop that arrives before the accept loop runs would be lost, so it is repeated until the
    // loop has ended.
    std::atomic<bool> loopEnded = false;
    std::thread signalWaiter([&server, &loopEnded, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        while (!loopEnded) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // Prints the port actually bound, which differs from options.port when 0 asked for a free one;
    // std::endl flushes the line at once.
    std::cout << "listening on 127.0.0.1:" << *port << (options.tls ? " (https)" : "") << std::endl;
    const bool ok = server.Run();
    loopEnded = true;
    // Wake the waiter when the loop ended by itself, so the thread can be joined.
    if (!ok)
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
    // The waiter returns only after sigwait has taken a signal, either a real one or the one sent
    // above.
    signalWaiter.join();
    return ok ? 0 : 1;
}
