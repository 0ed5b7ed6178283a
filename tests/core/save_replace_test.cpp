// Saving over files that are more than plain files: links, protected, hidden or busy files,
// read-only folders, long names and deep folders, a full disk, and a save killed half way.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <random>
#include <string>
#include <thread>

#include "exchange/exchange.h"
#include "exchange_test_util.h"
#include "model/json_format.h"
#include "platform/error_text.h"
#include "platform/files.h"

using namespace tolvane;
using tolvane::testing::read_all;
using tolvane::testing::TempDir;
using tolvane::testing::write_raw;
namespace fs = std::filesystem;

namespace {

// Files whose name shows them as a writer's temporary, anywhere below the folder.
size_t temporaries_in(const fs::path& dir) {
    size_t n = 0;
    // Looks for ".tmp" anywhere in the name and not just at its end, because a temporary carries
    // further characters after it, as in "d.json.tmp0badf00d".
    for (auto& e : fs::recursive_directory_iterator(dir))
        n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
}

// The bytes a save of the drawing under this extension gives in a plain new file.
std::string saved_bytes(const DiagramDocument& doc, const std::string& ext) {
    // The reference is written to a folder of its own, which goes away on return. Comparing with
    // it needs a save to be repeatable: the same drawing must give the same bytes each time,
    // whatever the file is called.
    TempDir ref;
    EXPECT_TRUE(save_document(doc, ref / ("ref" + ext)));
    return read_all(ref / ("ref" + ext));
}

DiagramDocument drawing_titled(std::string title) {
    DiagramDocument doc = tolvane::testing::sample_document();
    doc.title = std::move(title);
    return doc;
}

// A drawing whose JSON text is about `bytes` long: one shape with a long Japanese text.
DiagramDocument drawing_of_size(size_t bytes) {
    DiagramDocument doc = new_document();
    std::string text;
    while (text.size() < bytes) text += "髙﨑※";
    // Each round of the loop adds 9 bytes of UTF-8, three characters of 3 bytes, so the text
    // overshoots the wanted size by at most 8 bytes before the rest of the JSON is added.
    doc.pages[0].shapes.push_back(new_shape(1, ShapeKind::Process, 10, 10, text));
    doc.next_id = 2;
    return doc;
}

#ifndef _WIN32

constexpr uid_t kNobody = 65534;

unsigned mode_of(const fs::path& p) {
    // lstat looks at a symlink itself and not at its target. A missing file gives 0, the same as a
    // file with no permission bits, so callers that expect 0 must check for existence separately.
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The inode tells how a file was saved: the same number means it was rewritten in place, a new one
// that another file was renamed over it.
ino_t inode_of(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a Status says, in plain values that can be rebuilt from the bytes a child process sends.
struct Outcome {
    bool ok = false;
    std::string error;
};

// Root passes every permission check, so as root the save runs in a child that drops to
// nobody. Fails the test when the child cannot drop.
Outcome save_unprivileged(const std::function<Status()>& save) {
    // An ordinary user is already subject to the permission checks, so the save can run in this
    // process.
    if (::geteuid() != 0) {
        Status s = save();
        return {s.is_ok(), s.error()};
    }
    // After the fork the child has its own copy of the memory, so its result can only come back
    // through a pipe.
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {false, "<no pipe>"};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        // The groups and the group id must go first: once the user id is nobody's, the process may
        // no longer change them. A failure exits without writing, which the parent sees as an
        // empty reply.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        Status s = save();
        // The first byte tells success or failure and the error text follows, so a save that
        // succeeds without a message still sends one byte.
        std::string reply = (s ? "o" : "f") + s.error();
        (void)!::write(pipe_fds[1], reply.data(), reply.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string reply;
    char buf[512];
    // read returns 0 only when no write end is open any more, so the parent must have closed its
    // own before this loop. Reading before waitpid also keeps a child with a long message from
    // blocking on a full pipe.
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (reply.empty()) return {false, "<the child could not become nobody: status " + std::to_string(status) + ">"};
    return {reply[0] == 'o', reply.substr(1)};
}

void give_to_nobody(const fs::path& p) {
    // Only root can give files away, and only then does the save run as another user. Otherwise
    // the files already belong to whoever saves.
    if (::geteuid() == 0) {
        EXPECT_EQ(::lchown(p.c_str(), kNobody, kNobody), 0) << p;
    }
}

#endif

}  // namespace

#ifndef _WIN32

TEST(SaveReplace, KeepsWhatTheReplacedFileIs) {
    DiagramDocument doc = drawing_titled("新しい図面 ★");
    // With an extension of five characters the name has 250 bytes. It fits the usual limit of 255,
    // but the name with a temporary's longer suffix added would not.
    std::string long_name(250 - 5, 'n');
    // One kind of existing target: setup prepares it in an empty folder and names the path to save
    // to, and check looks afterwards at what had to survive. A new case needs only these two
    // functions and the extension for the reference bytes.
    struct Case {
        const char* name;
        std::string ext;
        std::function<fs::path(const TempDir&)> setup;  // returns the path saved to
        std::function<void(const TempDir&, const std::string& saved)> check;
    } cases[] = {
        {"through a relative symlink", ".vsdx",
         [](const TempDir& d) {
             fs::create_directories(d / "real");
             write_raw(d / "real" / "a.vsdx", "old");
             // A relative link is resolved from the folder the link is in, not from the working
             // directory of the process.
             fs::create_symlink("real/a.vsdx", d / "link.vsdx");
             return d / "link.vsdx";
         },
         [](const TempDir& d, const std::string& saved) {
             // Renaming a new file over the link would turn it into a plain file and leave the
             // real drawing with its old content.
             EXPECT_TRUE(fs::is_symlink(d / "link.vsdx"));
             EXPECT_TRUE(read_all(d / "real" / "a.vsdx") == saved);
         }},
        {"through a chain of symlinks to a missing file", ".json",
         [](const TempDir& d) {
             // An absolute link leads to a relative one, and that to a name which does not exist
             // yet, so the save has to follow both kinds and then create the last name.
             fs::create_symlink(d / "second.json", d / "first.json");
             fs::create_symlink("target.json", d / "second.json");
             return d / "first.json";
         },
         [](const TempDir& d, const std::string& saved) {
             EXPECT_TRUE(fs::is_symlink(d / "first.json"));
             EXPECT_TRUE(fs::is_symlink(d / "second.json"));
             EXPECT_TRUE(read_all(d / "target.json") == saved);
         }},
        {"a private file", ".tolv",
         [](const TempDir& d) {
             write_raw(d / "private.tolv", "old");
             fs::permissions(d / "private.tolv", fs::perms(0600));
             return d / "private.tolv";
         },
         [](const TempDir& d, const std::string& saved) {
             // A replacement made as a new file takes its mode from the umask, with 022 typically
             // 0644, and would open a private drawing to others unless the old mode is carried
             // over.
             EXPECT_EQ(mode_of(d / "private.tolv"), 0600u);
             EXPECT_TRUE(read_all(d / "private.tolv") == saved);
         }},
        {"an executable file", ".svg",
         [](const TempDir& d) {
             write_raw(d / "run.svg", "old");
             fs::permissions(d / "run.svg", fs::perms(0750));
             return d / "run.svg";
         },
         [](const TempDir& d, const std::string&) { EXPECT_EQ(mode_of(d / "run.svg"), 0750u); }},
        {"a hard-linked file", ".vsdx",
         [](const TempDir& d) {
             write_raw(d / "one.vsdx", "old");
             // A rename would give one.vsdx a new inode and leave two.vsdx with the old drawing.
             // Both names can only follow the save when the shared file is rewritten in place.
             fs::create_hard_link(d / "one.vsdx", d / "two.vsdx");
             return d / "one.vsdx";
         },
         [](const TempDir& d, const std::string& saved) {
             EXPECT_EQ(fs::hard_link_count(d / "one.vsdx"), 2u);
             EXPECT_TRUE(read_all(d / "two.vsdx") == saved);
         }},
        {"a 250-byte name", ".json",
         [&](const TempDir& d) {
             write_raw(d / (long_name + ".json"), std::string(5000, 'o'));
             return d / (long_name + ".json");
         },
         [&](const TempDir& d, const std::string& saved) { EXPECT_TRUE(read_all(d / (long_name + ".json")) == saved); }},
        {"a new file with a 250-byte name", ".vsdx", [&](const TempDir& d) { return d / (long_name + ".vsdx"); },
         [&](const TempDir& d, const std::string& saved) { EXPECT_TRUE(read_all(d / (long_name + ".vsdx")) == saved); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that a temporary counted below belongs to this save.
        TempDir dir;
        fs::path path = c.setup(dir);
        Status s = save_document(doc, path);
        ASSERT_TRUE(s) << s.error();
        c.check(dir, saved_bytes(doc, c.ext));
        EXPECT_EQ(temporaries_in(dir.path()), 0u);
    }
}

TEST(SaveReplace, FilesAndFoldersTheUserMayNotWrite) {
    DiagramDocument doc = drawing_titled("保護");
    // One combination of file and folder permissions. A rename asks only for write permission on
    // the folder, so the write-protected files in a writable folder show that the save also
    // respects the mode of the file itself.
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file there before
        unsigned file_mode, folder_mode;
        const char* error;  // nullptr: the save succeeds
    } cases[] = {
        {"a write-protected drawing", "a.json", 0444, 0755, "ファイル保存エラー: Permission denied"},
        {"a write-protected package", "a.vsdx", 0444, 0755, "ファイル作成失敗: Permission denied"},
        {"a writable file in a read-only folder", "a.vsdx", 0644, 0555, nullptr},
        {"a new file in a read-only folder", nullptr, 0, 0555, "SVG書き出しエラー: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path folder = dir / "folder";
        fs::create_directories(folder);
        fs::path target = folder / (c.file ? c.file : "new.svg");
        if (c.file) {
            write_raw(target, "old");
            give_to_nobody(target);
            fs::permissions(target, fs::perms(c.file_mode));
        }
        // The folder changes owner and mode only after the file is in it: without root, nothing
        // could be created there once the mode is 0555.
        give_to_nobody(folder);
        fs::permissions(folder, fs::perms(c.folder_mode));
        ino_t inode = inode_of(target);

        Outcome out = save_unprivileged([&] { return save_document(doc, target); });
        // Made writable again before the checks, because an ordinary user could not delete the
        // temporary folder's content otherwise.
        fs::permissions(folder, fs::perms(0755));
        if (c.error) {
            EXPECT_FALSE(out.ok);
            EXPECT_EQ(out.error, c.error);
            // Where no file existed before, "old" stands for nothing having been created, so a
            // single comparison serves both situations.
            EXPECT_EQ(c.file ? read_all(target) : std::string(fs::exists(target) ? "<created>" : "old"), "old");
        } else {
            EXPECT_TRUE(out.ok) << out.error;
            EXPECT_TRUE(read_all(target) == saved_bytes(doc, target.extension().string()));
            // No temporary can be created or renamed in a read-only folder, so success here means
            // the file was rewritten in place and kept its inode.
            EXPECT_EQ(inode_of(target), inode);
        }
        if (c.file) {
            EXPECT_EQ(mode_of(target), c.file_mode);
        }
        EXPECT_EQ(temporaries_in(dir.path()), 0u);
    }
}

TEST(SaveReplace, FullDiskKeepsTheOldFileAndStaleTemporariesAreReclaimed) {
    TempDir dir;
    fs::path disk = dir / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): needs root in a mount namespace that allows it";
    // Declared after dir and so destroyed before it: the disk is detached before the folder is
    // deleted, also when a failed ASSERT leaves the test early. MNT_DETACH works even while
    // something still uses the mount.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    const std::string old(200 * 1024, 'o');
    // Larger than the whole disk of 512 KiB, so the save fails however much the old file of 200
    // KiB takes.
    DiagramDocument big = drawing_of_size(600 * 1024);  // more than the disk holds
    for (bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "hard-linked: rewritten in place" : "replaced by rename");
        fs::path target = disk / "big.json";
        write_raw(target, old);
        if (hard_linked) fs::create_hard_link(target, disk / "other.json");
        Status s = save_document(big, target);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error(), "ファイル保存エラー: No space left on device");
        // The hard-linked round is the harder one: the file is not replaced by a rename there, and
        // still a failed save must leave all of the old bytes.
        EXPECT_TRUE(read_all(target) == old);
        EXPECT_EQ(temporaries_in(disk), 0u);
        fs::remove(target);
        // The first round made no second name; fs::remove then returns false and does not throw.
        fs::remove(disk / "other.json");
    }

    // A temporary left by a killed save would take the space the next save needs.
    DiagramDocument half = drawing_of_size(200 * 1024);
    fs::path target = disk / "d.json";
    write_raw(target, std::string(100 * 1024, 'o'));
    write_raw(disk / "d.json.tmp0badf00d", std::string(250 * 1024, 't'));
    write_raw(disk / "other.json.tmp0badf00d", "another file's");
    Status s = save_document(half, target);
    ASSERT_TRUE(s) << s.error();
    EXPECT_TRUE(read_all(target) == *document_to_json(half));
    EXPECT_FALSE(fs::exists(disk / "d.json.tmp0badf00d"));
    // Another drawing's temporary may belong to a save still running, so only those named after
    // the target itself may be removed.
    EXPECT_TRUE(fs::exists(disk / "other.json.tmp0badf00d"));
}

TEST(SaveReplace, KilledSaveLeavesAnOldOrNewFileAndAtMostOneTemporary) {
    // b is copied before a grows and receives the enlarged page below.
    DiagramDocument a = tolvane::testing::sample_document(), b = a;
    DiagramPage& page = a.pages[0];
    for (uint64_t id = 1000; page.shapes.size() < 20000; ++id)
        page.shapes.push_back(new_shape(id, ShapeKind::Process, float(id % 900), float(id % 700), "工程 " + std::to_string(id)));
    b.pages[0] = page;
    // Each shape's text differs between the two drawings, so a file mixing parts of both, or one
    // cut short, equals neither of them.
    for (DiagramShape& shape : b.pages[0].shapes) shape.text += " ㈱";
    const std::string bytes_a = *document_to_json(a), bytes_b = *document_to_json(b);

    // A name of the longest length a folder takes has a short temporary sibling: no less whole.
    for (const std::string& name : {std::string("大きな図面.tolv"), std::string(250, 'n') + ".tolv"}) {
        SCOPED_TRACE(name.size());
        TempDir dir;
        fs::path target = dir / name;
        // The first whole file is in place before any child is killed, so each read below finds
        // one.
        ASSERT_TRUE(save_document(a, target));
        // Seeded from the test run's own seed, so the same delays can be drawn again, though the
        // moment a kill hits the save still varies.
        std::mt19937 rng(::testing::UnitTest::GetInstance()->random_seed());
        std::uniform_int_distribution<int> moment_us(0, 80000);
        for (int round = 0; round < 30; ++round) {
            pid_t pid = ::fork();
            if (pid == 0) {
                // Saves the two drawings in turn without end, so whatever the delay, the kill is
                // likely to land inside a save. The child leaves by itself only when a save fails.
                for (;;) {
                    if (!save_document(b, target) || !save_document(a, target)) ::_exit(1);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(moment_us(rng)));
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A child that ended through _exit means a failed save and not the kill, and the round
            // would then prove nothing.
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself in round " << round;
            const std::string now = read_all(target);
            ASSERT_TRUE(now == bytes_a || now == bytes_b) << "round " << round << ": " << now.size() << " bytes";
            // The limit holds across all the rounds: a later save removes what a killed one left,
            // so leftovers do not pile up.
            ASSERT_LE(temporaries_in(dir.path()), 1u) << "round " << round;
        }
        // One save that is left to finish must also clear the last leftover.
        ASSERT_TRUE(save_document(b, target));
        EXPECT_TRUE(read_all(target) == bytes_b);
        EXPECT_EQ(temporaries_in(dir.path()), 0u);
    }
}

namespace {

// A socket bound at the path, kept open while the object lives.
struct BoundSocket {
    // -1 when the socket could not be made or bound; the test checks this before going on. The
    // object must not be copied, since both copies would close the same descriptor.
    int fd = -1;
    explicit BoundSocket(const fs::path& p) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the zeroed structure supplies the
        // terminator.
        std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~BoundSocket() {
        // Closing the descriptor does not remove the node that bind made in the file system; it
        // goes with the temporary folder.
        if (fd >= 0) ::close(fd);
    }
};

mode_t type_of(const fs::path& p) {
    struct stat st;
    // Keeps only the file type bits and does not follow a symlink, so a node replaced by a regular
    // file is noticed.
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

// A save never replaces or writes into a device, a FIFO or a socket, named directly or through a
// symlink: it is refused with the format's message, and nothing is written anywhere.
TEST(SaveReplace, RefusesTargetsThatAreNotRegularFiles) {
    const DiagramDocument doc = drawing_titled("対象");
    struct Kind {
        const char* name;
        mode_t type;
    } kinds[] = {{"a character device", S_IFCHR}, {"a FIFO", S_IFIFO}, {"a socket", S_IFSOCK}};
    // The text in front of the error depends on the format and the reason behind it does not, so
    // the expected message is put together from the two.
    struct Format {
        const char* ext;
        const char* prefix;
    } formats[] = {{".tolv", "ファイル保存エラー: "}, {".vsdx", "ファイル作成失敗: "}, {".svg", "SVG書き出しエラー: "}};
    for (const Kind& kind : kinds) {
        for (bool through_link : {false, true}) {
            for (const Format& format : formats) {
                SCOPED_TRACE(std::string(kind.name) + (through_link ? " through a symlink" : "") + " as " + format.ext);
                TempDir dir;
                const fs::path node = dir / (std::string("node") + format.ext);
                // Empty except in the socket cases. It is declared out here so that the socket
                // stays bound until the checks are done, and emplace builds it in place without a
                // copy.
                std::optional<BoundSocket> socket;
                if (kind.type == S_IFCHR) {
                    // The same device as /dev/null, made here so that nothing else is at stake.
                    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
                } else if (kind.type == S_IFIFO) {
                    // Opening a FIFO for writing normally waits until somebody reads from it, so a
                    // save that opened the path without looking at its type first would hang here.
                    ASSERT_EQ(::mkfifo(node.c_str(), 0666), 0);
                } else {
                    socket.emplace(node);
                    ASSERT_GE(socket->fd, 0) << std::strerror(errno);
                }
                fs::path target = node;
                if (through_link) {
                    target = dir / (std::string("link") + format.ext);
                    // The link holds just the name of the node, which is found because both are in
                    // the same folder.
                    fs::create_symlink(node.filename(), target);
                }
                Status s = save_document(doc, target);
                ASSERT_FALSE(s);
                EXPECT_EQ(s.error(), std::string(format.prefix) + "not a regular file");
                EXPECT_EQ(type_of(node), kind.type);
                if (through_link) {
                    EXPECT_TRUE(fs::is_symlink(target));
                }
                EXPECT_EQ(temporaries_in(dir.path()), 0u);
                size_t entries = 0;
                for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
                // The node, and the link where there is one: a file created under any other name,
                // not only a temporary, would raise the count.
                EXPECT_EQ(entries, through_link ? 2u : 1u);
            }
        }
    }
}

// Names up to the longest a folder takes are replaced by a rename (a new inode, never a file
// torn by a kill), and the replaced file's extended attributes and access control list stay.
TEST(SaveReplace, LongNamesAreReplacedWholeAndExtendedAttributesStay) {
    const DiagramDocument doc = drawing_titled("属性");
    // A suffix such as ".tmp0badf00d" has 12 bytes, so 243 is the longest name that still fits the
    // limit of 255 with it, 244 the first that does not, and 255 the longest a file can have.
    for (size_t length : {size_t(243), size_t(244), size_t(255)}) {
        SCOPED_TRACE(length);
        TempDir dir;
        const fs::path target = dir / (std::string(length - 5, 'n') + ".tolv");
        write_raw(target, "old");
        const ino_t before = inode_of(target);
        const std::string value = "髙﨑 ★";
        // Not each file system stores such attributes, so the result decides whether the attribute
        // is checked after the save.
        const bool has_xattr = ::setxattr(target.c_str(), "user.tolvane", value.data(), value.size(), 0) == 0;
        // An access control list granting nobody read access: version 2, then entries of tag,
        // permissions and id (user owner, a named user, group owner, mask, others).
        std::string acl;
        // Appends the low bytes of v with the lowest first, the order this format uses: put(2, 4)
        // gives 02 00 00 00.
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) acl += char((v >> (8 * i)) & 0xFF);
        };
        put(2, 4);
        // The kernel accepts the entries only in this order of tags, and a named user requires a
        // mask entry. Entries without an id carry ~0u. With 8 bytes each after the 4 of the
        // version, the list is 44 bytes long.
        for (auto [tag, perm, id] : {std::tuple{0x01u, 6u, ~0u}, {0x02u, 4u, unsigned(kNobody)}, {0x04u, 4u, ~0u},
                                     {0x10u, 4u, ~0u}, {0x20u, 0u, ~0u}}) {
            put(tag, 2);
            put(perm, 2);
            put(id, 4);
        }
        const bool has_acl = ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

        Status s = save_document(doc, target);
        ASSERT_TRUE(s) << s.error();
        EXPECT_TRUE(read_all(target) == *document_to_json(doc));
        // A new inode shows that the file was replaced, so the attributes checked below must have
        // been carried over to the new one.
        EXPECT_NE(inode_of(target), before);
        EXPECT_EQ(temporaries_in(dir.path()), 0u);
        char got[256];
        if (has_xattr) {
            ssize_t n = ::getxattr(target.c_str(), "user.tolvane", got, sizeof got);
            // An error gives a negative length, which is turned into an empty string and so fails
            // the comparison without reading the buffer.
            EXPECT_EQ(std::string(got, n > 0 ? size_t(n) : 0), value);
        }
        if (has_acl) {
            ssize_t n = ::getxattr(target.c_str(), "system.posix_acl_access", got, sizeof got);
            EXPECT_EQ(std::string(got, n > 0 ? size_t(n) : 0), acl);
        }
        if (!has_xattr || !has_acl) std::printf("[  NOTE    ] this file system keeps no %s\n", has_xattr ? "ACL" : "xattr");
    }
}

// Without /proc an unnamed temporary cannot be given a name: the save writes a named one.
TEST(SaveReplace, WithoutProcTheSaveStillReplacesTheFileWhole) {
    const DiagramDocument doc = drawing_titled("proc");
    TempDir dir;
    const fs::path target = dir / "a.vsdx";
    write_raw(target, "old");
    // The child gives up /proc in a mount namespace of its own, so this process and the tests
    // after it keep theirs.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The order matters: first a separate namespace, then all mounts made private so that the
        // change does not spread to the original one, and only then the unmount. Exit code 77
        // means that one of the steps was not allowed.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0)
            ::_exit(77);
        // An unmount may uncover another /proc mounted beneath it, in which case the save would
        // not be tested without one.
        if (::access("/proc/self/fd", F_OK) == 0) ::_exit(78);
        ::_exit(save_document(doc, target) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so a crash in the save fails here and is not
    // taken for a skip.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77 || WEXITSTATUS(status) == 78)
        GTEST_SKIP() << "cannot unmount /proc in a mount namespace of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(read_all(target) == saved_bytes(doc, ".vsdx"));
    EXPECT_EQ(temporaries_in(dir.path()), 0u);
}

#else

namespace {

// A missing file gives INVALID_FILE_ATTRIBUTES, which has all bits set, so a test of a single bit
// passes for it too. The callers therefore also read the file.
DWORD attributes_of(const fs::path& p) { return GetFileAttributesW(p.c_str()); }

// temporaries_in for folders deeper than MAX_PATH, which the library's iterator cannot list.
size_t deep_temporaries_in(const std::wstring& dir) {
    size_t n = 0;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((L"\\\\?\\" + dir + L"\\*").c_str(), &entry);
    // A folder that cannot be listed counts as empty, so a count of 0 alone does not prove that
    // the folder was reached.
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        std::wstring name = entry.cFileName;
        // Every folder lists itself and its parent; following them would recurse without end.
        if (name == L"." || name == L"..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) n += deep_temporaries_in(dir + L"\\" + name);
        else n += name.find(L".tmp") != std::wstring::npos;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return n;
}

// A folder whose path is longer than MAX_PATH: ten levels of 30 characters below `dir`.
fs::path deep_folder(const TempDir& dir) {
    fs::path deep = dir.path();
    // 28 equal letters and two Japanese characters make 30, from a to j. With the separators the
    // ten levels add 310 characters, more than the 260 of MAX_PATH even before the path of dir.
    for (int i = 0; i < 10; ++i) deep /= std::wstring(28, L'a' + i) + L"図面";
    return deep;
}

// Opens the file the way another program holds it, sharing only what `share` allows.
struct HeldOpen {
    // INVALID_HANDLE_VALUE when the open fails, which the test checks before it saves. Like any
    // owner of a handle it must not be copied, or the handle would be closed twice.
    HANDLE h;
    HeldOpen(const fs::path& p, DWORD access, DWORD share)
        : h(CreateFileW(p.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

}  // namespace

TEST(SaveReplace, KeepsWhatTheReplacedFileIs) {
    DiagramDocument doc = drawing_titled("新しい図面 ★");
    std::string long_name(250 - 5, 'n');
    struct Case {
        const char* name;
        std::string ext;
        std::function<fs::path(const TempDir&)> setup;  // returns the path saved to
        std::function<void(const fs::path& saved_to, const std::string& saved)> check;
    } cases[] = {
        {"a hidden drawing", ".tolv",
         [](const TempDir& d) {
             write_raw(d / "hidden.tolv", "old");
             // Windows denies access when a hidden file is opened with CREATE_ALWAYS and without
             // the hidden attribute, so simply creating the file anew would fail here.
             SetFileAttributesW((d / "hidden.tolv").c_str(), FILE_ATTRIBUTE_HIDDEN);
             return d / "hidden.tolv";
         },
         [](const fs::path& p, const std::string& saved) {
             EXPECT_TRUE(attributes_of(p) & FILE_ATTRIBUTE_HIDDEN);
             EXPECT_TRUE(read_all(p) == saved);
         }},
        {"a 250-character name", ".json",
         [&](const TempDir& d) {
             write_raw(d / (long_name + ".json"), std::string(5000, 'o'));
             return d / (long_name + ".json");
         },
         [](const fs::path& p, const std::string& saved) { EXPECT_TRUE(read_all(p) == saved); }},
        {"a new file with a 250-character name", ".vsdx", [&](const TempDir& d) { return d / (long_name + ".vsdx"); },
         [](const fs::path& p, const std::string& saved) { EXPECT_TRUE(read_all(p) == saved); }},
        {"a drawing in a folder deeper than MAX_PATH", ".tolv",
         [](const TempDir& d) {
             fs::path deep = deep_folder(d);
             fs::create_directories(deep);
             write_raw(deep / "old.tolv", "old");
             return deep / "old.tolv";
         },
         [](const fs::path& p, const std::string& saved) {
             // Makes sure the path really exceeds the limit; with a shorter one the case would
             // pass without testing anything.
             EXPECT_GT(p.native().size(), size_t(MAX_PATH));
             EXPECT_TRUE(read_all(p) == saved);
         }},
        {"a new package in a folder deeper than MAX_PATH", ".vsdx",
         [](const TempDir& d) {
             fs::create_directories(deep_folder(d));
             return deep_folder(d) / "new.vsdx";
         },
         [](const fs::path& p, const std::string& saved) { EXPECT_TRUE(read_all(p) == saved); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = c.setup(dir);
        Status s = save_document(doc, path);
        ASSERT_TRUE(s) << s.error();
        c.check(path, saved_bytes(doc, c.ext));
        EXPECT_EQ(deep_temporaries_in(dir.path().native()), 0u);
    }
}

// A drawing saved into a deep folder opens again (the file functions go beyond MAX_PATH).
TEST(SaveReplace, DrawingInADeepFolderOpensAgain) {
    TempDir dir;
    fs::path deep = deep_folder(dir);
    fs::create_directories(deep);
    DiagramDocument doc = drawing_titled("深いフォルダ ㈱");
    for (const char* name : {"a.tolv", "a.vsdx"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(save_document(doc, deep / name));
        Result<DiagramDocument> opened = open_document(deep / name);
        ASSERT_TRUE(opened) << opened.error();
        EXPECT_EQ(opened->pages.size(), doc.pages.size());
        opened->title = doc.title;  // a package is titled after its file
        // The JSON text covers the content of the pages as well, where the count above compares
        // only their number.
        EXPECT_EQ(*document_to_json(*opened), *document_to_json(doc));
    }
    EXPECT_EQ(deep_temporaries_in(dir.path().native()), 0u);
    ASSERT_TRUE(write_file_atomic(deep / "stray.tmp", "x"));
    EXPECT_EQ(deep_temporaries_in(dir.path().native()), 1u);  // the count sees that deep
}

TEST(SaveReplace, ReadOnlyFileIsRefusedAndKept) {
    DiagramDocument doc = drawing_titled("保護");
    // Windows words its messages in the language of the system, so the expected text is asked for
    // and not written out.
    const std::string denied = windows_error_text(ERROR_ACCESS_DENIED);
    struct Case {
        const char* file;
        std::string error;
    } cases[] = {
        {"a.json", "ファイル保存エラー: " + denied},
        {"a.vsdx", "ファイル作成失敗: " + denied},
        {"a.svg", "SVG書き出しエラー: " + denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        fs::path target = dir / c.file;
        write_raw(target, "old");
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
        Status s = save_document(doc, target);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error(), c.error);
        EXPECT_EQ(read_all(target), "old");
        EXPECT_TRUE(attributes_of(target) & FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(temporaries_in(dir.path()), 0u);
        // Windows does not delete read-only files, so the attribute has to go before the temporary
        // folder is cleaned up.
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Another program has the drawing open. Where it lets others write, the save succeeds as a
// truncating write would, replaced or rewritten in place; where it does not, the old file stays.
TEST(SaveReplace, FileHeldOpenByAnotherProgram) {
    DiagramDocument doc = drawing_titled("開いたまま");
    struct Case {
        const char* name;
        // What the other program lets others do meanwhile. Without FILE_SHARE_DELETE the open file
        // cannot be replaced by a rename, so the second case needs the rewrite in place; without
        // FILE_SHARE_WRITE that is impossible too, and the save must fail.
        DWORD share;
        bool saved;
    } cases[] = {
        {"shared for reading, writing and deleting", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
        {"shared for reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"shared for reading only", FILE_SHARE_READ, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path target = dir / "open.tolv";
        write_raw(target, std::string(3000, 'o'));
        Status s;
        {
            // Held only during the save: the handle closes at the end of the block, so it does not
            // get in the way of the checks or of deleting the folder. The status is declared
            // outside to outlive it.
            HeldOpen other(target, GENERIC_READ, c.share);
            ASSERT_NE(other.h, INVALID_HANDLE_VALUE);
            s = save_document(doc, target);
        }
        if (c.saved) {
            EXPECT_TRUE(s) << s.error();
            EXPECT_TRUE(read_all(target) == saved_bytes(doc, ".tolv"));
        } else {
            EXPECT_FALSE(s);
            EXPECT_EQ(s.error(), "ファイル保存エラー: " + windows_error_text(ERROR_SHARING_VIOLATION));
            EXPECT_EQ(read_all(target), std::string(3000, 'o'));
        }
        EXPECT_EQ(temporaries_in(dir.path()), 0u);
    }
}

#endif
