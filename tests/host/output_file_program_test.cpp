// The output file is written in place, as users of a command-line program rely on: whoever owns it, however many
// names lead to it, and whatever stops the run.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/fourcc.h"
#include "host/program_fixture.h"

namespace qumo::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// Both ids travel together, since giving a file away, dropping privileges and judging a folder's
// mode need the pair.
struct User {
    uid_t uid;
    gid_t gid;
};

// Where the tests run as root, "nobody"; elsewhere, whoever runs them.
std::optional<User> unprivilegedUser() {
    // An unprivileged run gets its own ids back, so that runAs needs no change of user and the
    // chown calls below change nothing and are allowed.
    if (geteuid() != 0) return User{geteuid(), getegid()};
    const passwd* entry = getpwnam("nobody");
    if (entry == nullptr) return std::nullopt;
    return User{entry->pw_uid, entry->pw_gid};
}

// Whether `user` may pass through every folder above `path`.
bool reachable(const fs::path& path, const User& user) {
    // Begins at the parent, so the mode of the file itself plays no part. For "/tmp/t/in.avi" it
    // looks at "/tmp/t", "/tmp" and "/".
    for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        struct stat status {};
        if (stat(folder.c_str(), &status) != 0) return false;
        // The system takes one class alone, the first that fits: an owner without the execute bit
        // is refused even where others have it. A folder of root's with mode 0700 thus stops
        // "nobody", who falls under others.
        const mode_t needed = status.st_uid == user.uid ? S_IXUSR : status.st_gid == user.gid ? S_IXGRP : S_IXOTH;
        if ((status.st_mode & needed) == 0) return false;
        // The parent of the root folder is the root folder itself, so without this the loop would
        // not end.
        if (folder == folder.root_path()) break;
    }
    return true;
}

// The exit status of a shell's command that `user` runs.
int runAs(const User& user, const std::string& command) {
    // Only root can become someone else; where the user is already the one running, the shell is
    // started directly.
    if (user.uid == geteuid()) return exitStatus(std::system(command.c_str()));
    const pid_t child = fork();
    if (child == 0) {
        // The order matters: setgroups and setgid need root's rights, which setuid gives up for
        // good. Clearing the supplementary groups keeps root's groups from opening files that the
        // user could not reach.
        if (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only where a change of user or execl failed. It uses _exit, so that the child
        // neither flushes its copy of the test's stdio buffers nor runs its exit handlers, and 127
        // is a status that no case expects.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return exitStatus(status);
}

uid_t ownerOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_uid;
}

// Each case prepares the folder, runs the program through a shell as the chosen user, compares the
// exit status and then looks at what lies in the folder. The input is made once and shared by all
// the cases.
TEST_F(Program, WritesTheOutputInPlace) {
    const Bytes picture(16 * 16 * 3 / 2, 'p');
    // The Y4M file comes to 42 + 8 * (6 + 384) = 3162 bytes. That is above a limit of one block,
    // be it 512 or 1024 bytes, and yet fits a stdio buffer of 4096 bytes; the cases with ulimit
    // need both, so a change of size or count must keep them.
    constexpr int kPictures = 8;
    setInput({fourCC("YV12"), 16, 16, std::vector<Bytes>(kPictures, picture)});
    std::string pictures = "YUV4MPEG2 W16 H16 F25:1 Ip A0:0 C420mpeg2\n";
    for (int count = 0; count < kPictures; ++count) pictures += "FRAME\n" + std::string(picture.begin(), picture.end());

    const std::optional<User> user = unprivilegedUser();
    ASSERT_TRUE(user) << "there is no user 'nobody'";
    const auto giveToUser = [&](const std::string& path) { ASSERT_EQ(chown(path.c_str(), user->uid, user->gid), 0); };
    // 251 + 4 = 255 bytes, the longest name that common Linux file systems take, so no longer name
    // can be made from it for a temporary file beside it.
    const std::string longName = std::string(251, 'n') + ".y4m";
    const std::set<std::string> inputAndOutput = {"in.avi", "messages", "out.y4m"};

    // Root runs it over a user's file; an unprivileged user runs it; or whoever runs the tests does.
    enum class Runner { Root, User, Self };
    struct Case {
        const char* what;
        Runner runner;
        std::function<void()> before;
        std::string shell;  // around the command, at "%"
        const char* output;
        int status;
        std::function<void()> check;
    };
    // Of a file that may be missing, as where the program misses it.
    const auto contents = [&](const char* name) {
        // fs::exists follows links, so a link whose target is not there also reads as "(no file)".
        return fs::exists(path(name)) ? text(name) : std::string("(no file)");
    };
    // The three bytes serve as a mark: found again afterwards, they show that the program did not
    // touch the file.
    const auto old = [&](const char* name) { writeFile(path(name), {'o', 'l', 'd'}); };
    const Case cases[] = {
        {"root writing over a user's private file leaves it the user's", Runner::Root,
         [&] {
             old("out.y4m");
             giveToUser(path("out.y4m"));
             fs::permissions(path("out.y4m"), fs::perms::owner_read | fs::perms::owner_write);
         },
         "%", "out.y4m", 0,
         [&] {
             // A new file moved over the old one would belong to root.
             EXPECT_EQ(ownerOf(path("out.y4m")), user->uid);
             EXPECT_EQ(contents("out.y4m"), pictures);
         }},
        {"a file of two names holds the pictures under both", Runner::Self,
         [&] {
             old("out.y4m");
             // Both names lead to one file. Replacing "out.y4m" by a renamed file would leave
             // "old" under the other name.
             fs::create_hard_link(path("out.y4m"), path("other"));
         },
         "%", "out.y4m", 0, [&] { EXPECT_EQ(contents("other"), pictures); }},
        {"a symbolic link to a file not yet made makes that file", Runner::Self,
         [&] { fs::create_symlink("made.y4m", path("out.y4m")); }, "%", "out.y4m", 0,
         [&] {
             EXPECT_TRUE(fs::is_symlink(path("out.y4m")));
             EXPECT_EQ(contents("made.y4m"), pictures);
         }},
        {"a name of 255 bytes is written", Runner::Self, [] {}, "%", longName.c_str(), 0,
         [&] { EXPECT_EQ(contents(longName.c_str()), pictures); }},
        {"a read-only file of the user's own is refused", Runner::User,
         [&] {
             // This needs an unprivileged runner, as root may write a file whatever its mode says.
             old("out.y4m");
             giveToUser(path("out.y4m"));
             fs::permissions(path("out.y4m"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "%", "out.y4m", 1,
         [&] {
             EXPECT_EQ(contents("out.y4m"), "old");
             EXPECT_THAT(contents("messages"), HasSubstr("cannot write out.y4m: Permission denied"));
         }},
        {"a user's writable file in a folder that the user cannot write is written", Runner::User,
         [&] {
             fs::create_directory(path("locked"));
             old("locked/out.y4m");
             giveToUser(path("locked/out.y4m"));
             // Mode 0555 forbids new names in the folder, even to its owner unless that is root,
             // so the output can only be written into the file that is there.
             fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
         },
         "%", "locked/out.y4m", 0, [&] { EXPECT_EQ(contents("locked/out.y4m"), pictures); }},
        // A limit on the size of files ends the run half way, as Ctrl-C or a plain kill does, but at a known point.
        {"a run killed half way leaves no other file", Runner::Self, [&] { old("out.y4m"); }, "ulimit -f 1; %",
         "out.y4m", 128 + SIGXFSZ,
         [&] {
             // A temporary file would outlive the kill, since SIGXFSZ leaves no chance to clean
             // up, and would show here as a fourth name.
             EXPECT_EQ(names(), inputAndOutput);
             EXPECT_THAT(contents("out.y4m"), testing::StartsWith("YUV4MPEG2 W16 H16"));
         }},
        {"the pictures of a private file are never open to others", Runner::Self,
         [&] {
             old("out.y4m");
             fs::permissions(path("out.y4m"), fs::perms::owner_read | fs::perms::owner_write);
         },
         "ulimit -f 1; %", "out.y4m", 128 + SIGXFSZ,
         [&] {
             // Looks at whatever the killed run left, not only at the output, so that a copy under
             // another name with a wider mode would be found too.
             for (const std::string& name : names()) {
                 const fs::perms others = fs::perms::group_all | fs::perms::others_all;
                 if (name != "in.avi" && name != "messages") {
                     EXPECT_EQ(fs::status(path(name.c_str())).permissions() & others, fs::perms::none) << name;
                 }
             }
         }},
        // The stdio buffer holds the whole file, which the limit, with its signal ignored, refuses as it is closed.
        {"a write that fails as the file is closed is told after the count", Runner::Self, [] {},
         "trap '' XFSZ; ulimit -f 1; %", "out.y4m", 1,
         [&] {
             EXPECT_THAT(contents("messages"),
                         testing::ContainsRegex("8 pictures from 8 chunks.*\n.*cannot write out.y4m: File too large"));
         }},
        // A BMP file is written at the end: whether it can be is asked before the first chunk, so no count is told.
        {"a .bmp file in a folder that does not exist is refused before decoding", Runner::Self, [] {}, "%",
         "absent/out.bmp", 1,
         [&] {
             EXPECT_THAT(contents("messages"), HasSubstr("cannot write absent/out.bmp: No such file or directory"));
             EXPECT_THAT(contents("messages"), Not(HasSubstr("pictures from")));
             // Neither the missing folder nor a stray file may have been made.
             EXPECT_EQ(names(), (std::set<std::string>{"in.avi", "messages"}));
         }},
        {"a .bmp file in a folder that the user cannot write is refused before decoding", Runner::User,
         [&] {
             fs::create_directory(path("locked"));
             fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
             // Owning the folder does not help the user: mode 0500 lacks the write bit for the
             // owner too.
             giveToUser(path("locked"));
         },
         "%", "locked/out.bmp", 1,
         [&] {
             EXPECT_THAT(contents("messages"), HasSubstr("cannot write locked/out.bmp: Permission denied"));
             EXPECT_THAT(contents("messages"), Not(HasSubstr("pictures from")));
             EXPECT_TRUE(fs::is_empty(path("locked")));
         }},
        {"a read-only .bmp file is refused before decoding, and left as it was", Runner::User,
         [&] {
             old("out.bmp");
             giveToUser(path("out.bmp"));
             fs::permissions(path("out.bmp"), fs::perms::owner_read);
         },
         "%", "out.bmp", 1,
         [&] {
             EXPECT_EQ(contents("out.bmp"), "old");
             // The mode is compared as well, for the owner could have made the file writable in
             // order to write it.
             EXPECT_EQ(fs::status(path("out.bmp")).permissions(), fs::perms::owner_read);
             EXPECT_THAT(contents("messages"), HasSubstr("cannot write out.bmp: Permission denied"));
             EXPECT_THAT(contents("messages"), Not(HasSubstr("pictures from")));
         }},
        {"a .bmp file under a name that is a file's is refused before decoding", Runner::Self, [] {}, "%",
         "in.avi/out.bmp", 1,
         [&] {
             EXPECT_THAT(contents("messages"), HasSubstr("cannot write in.avi/out.bmp: Not a directory"));
             EXPECT_THAT(contents("messages"), Not(HasSubstr("pictures from")));
         }},
        {"a symbolic link to a .bmp file not yet made makes that file", Runner::Self,
         [&] {
             fs::create_directory(path("folder"));
             fs::create_symlink("folder/link.bmp", path("out.bmp"));
             // A relative target counts from the folder of its own link, so the chain ends at
             // "folder/made.bmp" and not at "made.bmp" beside "out.bmp".
             fs::create_symlink("made.bmp", path("folder/link.bmp"));
         },
         "%", "out.bmp", 0, [&] { EXPECT_THAT(contents("folder/made.bmp"), testing::StartsWith("BM")); }},
        {"a symbolic link into a folder that does not exist is refused before decoding", Runner::Self,
         [&] { fs::create_symlink("absent/made.bmp", path("out.bmp")); }, "%", "out.bmp", 1,
         [&] {
             EXPECT_THAT(contents("messages"), HasSubstr("cannot write out.bmp: No such file or directory"));
             EXPECT_THAT(contents("messages"), Not(HasSubstr("pictures from")));
             // The question whether the file can be written must follow the link to its target,
             // but leave the link itself in place.
             EXPECT_TRUE(fs::is_symlink(path("out.bmp")));
         }},
        {"a device is written as it is", Runner::Self, [] {}, "%", "/dev/null", 0,
         [] { EXPECT_TRUE(fs::is_character_file("/dev/null")); }},
        {"a pipe is written as it is", Runner::Self, [&] { ASSERT_EQ(mkfifo(path("pipe.y4m").c_str(), 0600), 0); },
         // Where the program never opened the pipe, its own opening and closing ends the reader.
         "{ cat '" + path("pipe.y4m") + "' >'" + path("copy") + "'; } & %; : 3<>'" + path("pipe.y4m") + "'; wait",
         "pipe.y4m", 0, [&] { EXPECT_EQ(contents("copy"), pictures); }},
    };

    const bool isRoot = geteuid() == 0;
    // Asked once, before the loop changes owners or modes. As root, it fails where "nobody" is
    // shut out of a folder above the tests' own.
    const bool userCanReach = reachable(path("in.avi"), *user);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A case that cannot run here is reported and passed over, not failed. Those marked Self
        // run in every environment.
        if ((test.runner == Runner::Root && !isRoot) || (test.runner == Runner::User && !userCanReach)) {
            std::cout << "Skipped, as it needs " << (isRoot ? "a folder that 'nobody' can reach" : "root") << ": "
                      << test.what << "\n";
            continue;
        }
        for (const std::string& name : names()) {
            if (name == "in.avi") continue;
            // symlink_status looks at the entry itself: following a link to a folder would change
            // the mode of the folder it leads to.
            if (fs::is_directory(fs::symlink_status(path(name.c_str())))) {
                // Earlier cases leave folders of mode 0500 or 0555, which nobody but root could
                // empty without first regaining the write bit.
                fs::permissions(path(name.c_str()), fs::perms::owner_all);
            }
            fs::remove_all(path(name.c_str()));
        }
        // The folder is the runner's own, so that the messages can be written there.
        const User runner = test.runner == Runner::User ? *user : User{geteuid(), getegid()};
        // Done anew for each case, which also takes the folder back after a case that gave it to
        // the user. It comes before the preparation, which may add files with owners of their own.
        ASSERT_EQ(chown(path("").c_str(), runner.uid, runner.gid), 0);
        test.before();
        std::string shell = test.shell;
        // Every shell text must hold a "%": without one, find gives npos and replace throws
        // std::out_of_range. The output's name stands in single quotes, so it must contain none.
        shell.replace(shell.find('%'), 1, command("-o '" + std::string(test.output) + "' in.avi"));
        // A wrong status does not stop the test: the case's own check and the cases after it still
        // run, and the program's messages are shown with the failure.
        EXPECT_EQ(runAs(runner, shell), test.status) << contents("messages");
        test.check();
    }
}

}  // namespace
}  // namespace qumo::test
