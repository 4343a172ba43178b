// Cases that need an ordinary user's permissions (a read-only folder, a
// write-protected file) run in a child process that, when the suite runs as
// root, becomes the user nobody first; otherwise the child stays the user
// running the suite. Such cases run under CI's root instead of being skipped.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

struct OrdinaryUser {
    uid_t uid;
    gid_t gid;
};

// The user such a child runs as. Looked up before forking.
inline OrdinaryUser ordinaryUser()
{
    if (::geteuid() != 0)
        return {::geteuid(), ::getegid()};
    const passwd* pw = ::getpwnam("nobody");
    return pw ? OrdinaryUser{pw->pw_uid, pw->pw_gid} : OrdinaryUser{65534, 65534};
}

// In the child: becomes the user; false when that fails (the child must then
// end at once rather than go on as root).
inline bool becomeOrdinaryUser(const OrdinaryUser& user)
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 && ::geteuid() != 0;
}

// Gives a file or folder to the ordinary user (a no-op unless root).
inline bool giveToOrdinaryUser(const std::string& path)
{
    const OrdinaryUser user = ordinaryUser();
    return ::lchown(path.c_str(), user.uid, user.gid) == 0;
}
