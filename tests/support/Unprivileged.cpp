/*
 * Runs a function under the rights of another account by forking, and brings its result back as
 * the child's exit status.
 */
#include "Unprivileged.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

int RunUnprivileged(const std::function<int()>& fn)
{
    if (::geteuid() != 0)
        return fn();
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: after setuid the child has lost the right to change it.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(100);
        ::_exit(fn());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    // An exit status carries eight bits, so results from 0 to 255 come back unchanged.
    return WEXITSTATUS(status);
}
