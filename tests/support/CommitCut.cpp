#include "CommitCut.h"

#include "data/ConnectingEngine.h"
#include "data/PostgresEngine.h"

#include <QtGlobal>

#include <libpq-fe.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

bool cutAtNextCommit(Engine& engine, bool afterSending, const std::function<void()>& meanwhile) {
    auto* connecting = dynamic_cast<ConnectingEngine*>(&engine);
    auto* server = dynamic_cast<PostgresEngine*>(connecting ? &connecting->connection() : &engine);
    if (!server)
        return false;
    auto done = std::make_shared<bool>(false); // once: the commits after it go through
    server->setCommitObserver([server, afterSending, meanwhile, done](bool sent) {
        if (sent != afterSending || *done)
            return;
        *done = true;
        if (meanwhile)
            meanwhile();
        // The connection's socket is closed under libpq, and a socket whose other end is closed takes
        // its place: nothing more reaches the server, and nothing of its answer is read, however soon
        // it came. What was sent before was delivered, so the server still gets a COMMIT sent just before.
        int dead[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, dead) != 0)
            qFatal("socketpair failed");
        ::close(dead[1]);
        ::dup2(dead[0], PQsocket(server->handle()));
        ::close(dead[0]);
    });
    return true;
}
