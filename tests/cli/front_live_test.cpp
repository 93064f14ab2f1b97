// Live capture on a veth pair between two network namespaces of the test's
// own, with link-local addresses, so no packet leaves the machine. Needs
// root and iproute2; says SKIP where it cannot run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_cli.h"

namespace netsift::support {
namespace {

std::string find_program(const char* name) {
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        std::string p = std::string(dir) + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

class FrontLive : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ip = find_program("ip");
        ping = find_program("ping");
        if (geteuid() != 0) {
            skip_reason = "live capture needs root";
            return;
        }
        if (ip.empty() || ping.empty()) {
            skip_reason = "live capture needs ip (iproute2) and ping (iputils-ping)";
            return;
        }
        std::string id = std::to_string(getpid() % 100000);
        ns_capture = "netsift-cap-" + id;
        ns_peer = "netsift-peer-" + id;
        veth = "nsft" + id + "a";
        peer_veth = "nsft" + id + "b";
        const std::vector<std::string> steps = {
            ip + " netns add " + ns_capture,
            ip + " netns add " + ns_peer,
            ip + " link add " + veth + " netns " + ns_capture + " type veth peer name " +
                peer_veth + " netns " + ns_peer,
            ip + " -n " + ns_capture + " addr add 169.254.77.1/24 dev " + veth,
            ip + " -n " + ns_peer + " addr add 169.254.77.2/24 dev " + peer_veth,
            ip + " -n " + ns_capture + " link set " + veth + " up",
            ip + " -n " + ns_peer + " link set " + peer_veth + " up",
        };
        for (const std::string& s : steps) {
            if (std::system((s + " >/dev/null 2>&1").c_str()) != 0) {
                skip_reason = "cannot set up the namespaces: " + s;
                return;
            }
        }
    }
    static void TearDownTestSuite() {
        for (const std::string& ns : {ns_capture, ns_peer})
            if (!ns.empty())
                (void)!std::system((ip + " netns del " + ns + " >/dev/null 2>&1").c_str());
    }
    void SetUp() override {
        if (!skip_reason.empty()) {
            std::fprintf(stderr, "SKIP: %s\n", skip_reason.c_str());
            GTEST_SKIP() << skip_reason;
        }
    }

    // netsift inside the capturing namespace ("ip netns exec" execs it, so
    // the process is netsift itself and takes our signals).
    static std::vector<std::string> in_capture_ns(std::vector<std::string> args) {
        args.insert(args.begin(), {ip, "netns", "exec", ns_capture, NETSIFT_BINARY});
        return args;
    }
    // Pings from the peer namespace, five a second, until the object goes.
    static std::unique_ptr<background_cli> start_pings() {
        return std::make_unique<background_cli>(std::vector<std::string>{
            ip, "netns", "exec", ns_peer, ping, "-n", "-i", "0.2", "169.254.77.1"});
    }
    static std::string banner(bool verbose, int snaplen = 262144) {
        std::string head = verbose ? "netsift: "
                                   : "netsift: verbose output suppressed, use -v or -vv for "
                                     "full protocol decode\n";
        return head + "listening on " + veth + ", link-type EN10MB (Ethernet), capture size " +
               std::to_string(snaplen) + " bytes\n";
    }
    static long lines(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

    static inline std::string ip, ping, ns_capture, ns_peer, veth, peer_veth, skip_reason;
};

const std::regex end_statistics(
    "[0-9]+ packets? captured\n[0-9]+ packets? received by filter\n[0-9]+ packets? dropped by "
    "kernel\n([0-9]+ packets? dropped by interface\n)?$");

TEST_F(FrontLive, CountEndsTheCaptureWithStatistics) {
    background_cli run(in_capture_ns({"-n", "-c", "3", "-i", veth, "icmp"}));
    ASSERT_TRUE(run.wait_for_err("listening on")) << run.err();
    auto pings = start_pings();
    cli_result res = run.finish(20);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(lines(res.out), 3) << res.out;
    ASSERT_EQ(res.err.rfind(banner(false), 0), 0u) << res.err;
    std::string stats = res.err.substr(banner(false).size());
    EXPECT_EQ(stats.rfind("3 packets captured\n", 0), 0u) << stats;
    EXPECT_TRUE(std::regex_match(stats, end_statistics)) << stats;
}

TEST_F(FrontLive, UserSignalReportsOneLineAndInterruptStops) {
    background_cli run(in_capture_ns({"-l", "-n", "-v", "-i", veth, "icmp"}));
    ASSERT_TRUE(run.wait_for_err("listening on")) << run.err();
    auto pings = start_pings();
    ASSERT_TRUE(run.wait_for_out("\n")) << run.err();
    run.signal(SIGUSR1);
    ASSERT_TRUE(run.wait_for_err("dropped by kernel\n")) << run.err();
    std::string report = run.err().substr(banner(true).size());
    EXPECT_TRUE(std::regex_match(report, std::regex("netsift: [1-9][0-9]* packets? captured, "
                                                    "[0-9]+ packets? received by filter, "
                                                    "[0-9]+ packets? dropped by kernel\n")))
        << report;
    run.signal(SIGINT);
    cli_result res = run.finish();
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err.rfind(banner(true) + report, 0), 0u) << res.err;
    EXPECT_TRUE(
        std::regex_match(res.err.substr(banner(true).size() + report.size()), end_statistics))
        << res.err;
    // The interrupted loop ends the output with an empty line.
    ASSERT_GE(res.out.size(), 2u);
    EXPECT_EQ(res.out.substr(res.out.size() - 2), "\n\n");
}

TEST_F(FrontLive, ListingsOfInterfacesLinkTypesAndTimeStampTypes) {
    cli_result list = run_cli(in_capture_ns({"-D"}));
    EXPECT_EQ(list.status, 0) << list.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(list.out, m,
                                  std::regex("(^|\n)([0-9]+)\\." + veth + " \\[Up, Running\\]\n")))
        << list.out;
    const std::string index = m[2];

    // The interface by its -D number.
    background_cli by_index(in_capture_ns({"-c", "1", "-i", index}));
    auto pings = start_pings();
    cli_result res = by_index.finish(20);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_NE(res.err.find("listening on " + veth + ","), std::string::npos) << res.err;

    cli_result links = run_cli(in_capture_ns({"-L", "-i", veth}));
    EXPECT_EQ(links.status, 0) << links.err;
    EXPECT_EQ(links.err.rfind("Data link types for " + veth + " (use option -y to set):\n", 0), 0u)
        << links.err;
    EXPECT_NE(links.err.find("\n  EN10MB (Ethernet)\n"), std::string::npos) << links.err;
    EXPECT_EQ(links.out, "");

    cli_result stamps = run_cli(in_capture_ns({"-J", "-i", veth}));
    EXPECT_EQ(stamps.status, 0) << stamps.err;
    EXPECT_TRUE(
        stamps.err == "Time stamp type cannot be set for " + veth + "\n" ||
        stamps.err.rfind("Time stamp types for " + veth + " (use option -j to set):\n  ", 0) == 0)
        << stamps.err;
}

TEST_F(FrontLive, SnapshotLengthAndLinkTypeAsTyped) {
    background_cli run(in_capture_ns({"-s", "0x100", "-y", "en10mb", "-c", "1", "-i", veth}));
    auto pings = start_pings();
    cli_result res = run.finish(20);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.err.rfind("netsift: data link type en10mb\n" + banner(false, 256), 0), 0u)
        << res.err;
}

TEST_F(FrontLive, WritingShowsTheShortBannerAndStatistics) {
    scratch_dir dir;
    background_cli run(in_capture_ns({"-c", "2", "-i", veth, "-w", dir.file("out.pcap"), "icmp"}));
    auto pings = start_pings();
    cli_result res = run.finish(20);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "");
    ASSERT_EQ(res.err.rfind(banner(true), 0), 0u) << res.err;
    std::string stats = res.err.substr(banner(true).size());
    EXPECT_EQ(stats.rfind("2 packets captured\n", 0), 0u) << stats;
    EXPECT_TRUE(std::regex_match(stats, end_statistics)) << stats;
}

TEST_F(FrontLive, PrivilegeDrop) {
    background_cli run(in_capture_ns({"-Z", "nobody", "-c", "2", "-i", veth, "icmp"}));
    auto pings = start_pings();
    cli_result res = run.finish(20);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.err.rfind("dropped privs to nobody\n" + banner(false), 0), 0u) << res.err;
    EXPECT_EQ(lines(res.out), 2);

    cli_result unknown = run_cli(in_capture_ns({"-Z", "no-such-user-xyz", "-i", veth}));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "netsift: Couldn't find user 'no-such-user-xyz'\n");
}

// One field of /proc/PID/status ("CapEff", "Uid"), without its name.
std::string status_field(pid_t pid, const std::string& field) {
    std::istringstream in(file_content("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) {
            size_t start = line.find_first_not_of(" \t", field.size() + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    return "";
}

// A user without root captures through file capabilities on a copy of the
// binary; once the capture is open the process holds no capability at all.
TEST_F(FrontLive, FileCapabilitiesAreDroppedOnceTheCaptureIsOpen) {
    const std::string setcap = find_program("setcap"), setpriv = find_program("setpriv");
    if (setcap.empty() || setpriv.empty()) {
        std::fprintf(stderr, "SKIP: needs setcap (libcap2-bin) and setpriv (util-linux)\n");
        GTEST_SKIP();
    }
    scratch_dir dir;
    const std::string copy = dir.file("netsift");
    struct statvfs fs;
    if (statvfs(dir.path().c_str(), &fs) != 0 || (fs.f_flag & ST_NOSUID)) {
        std::fprintf(stderr, "SKIP: %s is on a nosuid file system: no file capabilities\n",
                     dir.path().c_str());
        GTEST_SKIP();
    }
    ASSERT_EQ(std::system(("cp " + std::string(NETSIFT_BINARY) + " " + copy).c_str()), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    if (std::system((setcap + " cap_net_raw,cap_net_admin=eip " + copy + " 2>/dev/null").c_str()) !=
        0) {
        std::fprintf(stderr, "SKIP: setcap fails here (no security extended attributes?)\n");
        GTEST_SKIP();
    }

    // nobody: "ip netns exec" execs setpriv, which execs the copy, so the
    // process is netsift itself, with the capabilities of the file.
    background_cli run({ip, "netns", "exec", ns_capture, setpriv, "--reuid=65534",
                        "--regid=65534", "--clear-groups", copy, "-l", "-n", "-c", "2", "-i",
                        veth, "icmp"});
    ASSERT_TRUE(run.wait_for_err("listening on")) << run.err();
    EXPECT_EQ(status_field(run.pid(), "Name"), "netsift");
    EXPECT_EQ(status_field(run.pid(), "Uid").substr(0, 6), "65534\t");
    EXPECT_EQ(status_field(run.pid(), "CapEff"), "0000000000000000");
    EXPECT_EQ(status_field(run.pid(), "CapPrm"), "0000000000000000");
    EXPECT_EQ(status_field(run.pid(), "CapInh"), "0000000000000000");
    // The open capture goes on delivering packets without them.
    auto pings = start_pings();
    cli_result res = run.finish(20);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(lines(res.out), 2) << res.out;

    // Without the capabilities the same user cannot open the interface: the
    // capture above owed its start to them.
    ASSERT_EQ(std::system(("cp " + std::string(NETSIFT_BINARY) + " " + copy).c_str()), 0);
    cli_result denied = run_cli({ip, "netns", "exec", ns_capture, setpriv, "--reuid=65534",
                                 "--regid=65534", "--clear-groups", copy, "-i", veth});
    EXPECT_EQ(denied.status, 1) << denied.err;
    EXPECT_EQ(denied.err.find("listening on"), std::string::npos) << denied.err;
}

TEST_F(FrontLive, MissingInterfaceAndBadFilter) {
    cli_result missing = run_cli(in_capture_ns({"-i", "nosuchdev0"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("netsift: nosuchdev0: No such device exists", 0), 0u)
        << missing.err;

    cli_result bad = run_cli(in_capture_ns({"-i", veth, "port", "((("}));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.find("listening on"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace netsift::support
