// A tiny program for the single-instance tests: a second start, or a primary that holds on.
//   instance_helper second DIR FOLDER   acts as a second start: asks the running one to raise;
//                                       exits 0 when delivered, 3 when it became primary, 4 else
//   instance_helper hold DIR FOLDER     becomes primary, listens, prints "ready", waits forever
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/instance/SingleInstance.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    auto paths = telvara::InstancePathsFor("Telvara", argv[3], std::string(argv[2]));
    if (!paths) {
        return 2;
    }
    telvara::SingleInstance instance(*paths);
    const telvara::InstanceRole role = instance.Acquire();
    if (std::strcmp(argv[1], "second") == 0) {
        if (role == telvara::InstanceRole::Primary) {
            return 3;
        }
        const auto result = telvara::SendToRunningInstance(*paths, telvara::InstanceMessageKind::Raise, {});
        return result == telvara::SendResult::Delivered ? 0 : 4;
    }
    if (std::strcmp(argv[1], "hold") == 0) {
        if (role != telvara::InstanceRole::Primary || !instance.Listen([](const telvara::InstanceMessage&) {})) {
            return 3;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(loop);
    }
    return 2;
}
