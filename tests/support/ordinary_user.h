// Cases that need an ordinary user's permissions (a read-only folder, a
// write-protected file) run in a child process that, when the suite runs as
// root, becomes the user nobody first; otherwise the child stays the user
// running the suite. Such cases run under CI's root instead of being skipped.
// A GUI test cannot fork (its display connection and the toolkit's threads
// would be shared with the child): it acts as the user in its own process
// for a while instead.
#pragma once

#include "scratch_dir.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// While in scope, the process meets the file system as the ordinary user
// (effective user and group, no supplementary groups); root again after. The
// C library changes every thread together. Does nothing unless root.
class ActingAsOrdinaryUser {
public:
    ActingAsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        const OrdinaryUser user = ordinaryUser();
        const int count = ::getgroups(0, nullptr);
        groups_.resize(count > 0 ? static_cast<size_t>(count) : 0);
        if (count > 0 && ::getgroups(count, groups_.data()) != count)
            return;
        wasRoot_ = true;
        acting_ = ::setgroups(0, nullptr) == 0 && ::setegid(user.gid) == 0 && ::seteuid(user.uid) == 0;
    }
    ~ActingAsOrdinaryUser()
    {
        if (!wasRoot_)
            return;
        (void)::seteuid(0);
        (void)::setegid(0);
        (void)::setgroups(groups_.size(), groups_.data());
        // A change of the effective user makes the process undumpable.
        (void)::prctl(PR_SET_DUMPABLE, 1);
    }
    ActingAsOrdinaryUser(const ActingAsOrdinaryUser&) = delete;
    ActingAsOrdinaryUser& operator=(const ActingAsOrdinaryUser&) = delete;

    // False when root could not become the user (the case must then stop).
    bool ok() const { return !wasRoot_ || acting_; }

private:
    std::vector<gid_t> groups_;
    bool wasRoot_ = false;
    bool acting_ = false;
};

// The folder below which a case that acts as the ordinary user makes its
// scratch folder (which it makes searchable for the user): the temporary
// folder when the user may enter it, else the system's /tmp. A private
// temporary folder, as mktemp -d makes one, is root's alone: nothing below it
// can be reached by the user, whatever its own mode.
inline std::string ordinaryUserScratchRoot()
{
    const std::string root = scratchRoot();
    struct stat entered {};
    ActingAsOrdinaryUser user;
    return user.ok() && ::stat((root + "/.").c_str(), &entered) == 0 ? root : "/tmp";
}
