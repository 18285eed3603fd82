// The progress report in a real browser: the sandbox plays two packs (one named
// "<script>alert(1)</script>") and writes the report with halvaren_report, then Debian's
// Chromium, headless, loads it and dumps the DOM it built. The test reads the packs' headings,
// the shot table's cells, one chart per shot with a point per run and the target line, finds the
// script's name as text and no script element, and checks that the page asked for nothing from
// the network: every request Chromium makes goes to a proxy of the test's own, which must see
// none from the page (and does see the one a control page makes for an image). Chromium itself
// asks Google's services for the time, updates and accounts whatever its switches say; those
// requests, to Google's hosts only, are the browser's and not the page's. A second session, on
// a journal of earlier evenings over two months, shows every run a point of its own, no chart for
// a shot of one run, the months named and the rows by week and by month.
#if !defined(_WIN32)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/PageText.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const fs::path kChromium = "/usr/bin/chromium";

// Listens on a loopback port and notes the first line of every request made to it, closing each
// connection after it so that the browser's request fails quickly.
class CountingProxy {
public:
    CountingProxy() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~CountingProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    int port() const { return port_; }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            char first[256] = {};
            pollfd readable{connection, POLLIN, 0};
            // Chromium may open a connection ahead of any request and send on it later, or never:
            // one that stays silent is no request.
            if (::poll(&readable, 1, 10000) > 0) {
                const ssize_t got = ::recv(connection, first, sizeof first - 1, 0);
                if (got < 0) first[0] = '\0';
            }
            std::string line(first);
            line = line.substr(0, line.find('\r'));
            if (!line.empty()) {
                std::lock_guard lock(mutex_);
                requests_.push_back(line);
            }
            ::close(connection);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

class ReportInBrowser : public TemporaryFolderTest {
protected:
    ReportInBrowser() : TemporaryFolderTest("halvaren-report-browser-") {}

    // The DOM Chromium builds from `page`, every request sent to `proxy`.
    std::string DumpDom(const fs::path& page, const CountingProxy& proxy) {
        const fs::path profile = folder_ / ("profile-" + std::to_string(++profiles_));
        fs::create_directories(profile);
        const ProcessResult result = RunProgram(
            kChromium,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile.string(),
             "--proxy-server=http://127.0.0.1:" + std::to_string(proxy.port()),
             "--proxy-bypass-list=<-loopback>", "--dump-dom", "file://" + page.string()},
            "", {{"HOME", folder_.string()}}, 120);
        EXPECT_EQ(result.status, 0) << result.err;
        std::string dom;
        for (const std::string& line : result.out) dom += line + "\n";
        return dom;
    }

    int profiles_ = 0;
};

// Each run of two on "Aerial Basics": shot 1 three runs (100%, 50%, 0%), shot 2 one (100%); then
// a run of one on the pack with the script for a name, the newest practice.
const char* const kSession =
    "hv_plugin_enabled 1\nhv_max_attempts 2\nhv_target_consistency 50\n"
    "sim_training \"Aerial Basics\" 2\n"
    "sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2\n"
    "sim_attempt\nsim_boost 0.25\nsim_goal\nsim_wait 0.2\n"
    "sim_attempt\nsim_boost 0.25\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2\n"
    "sim_attempt\nsim_explode\nsim_wait 0.2\nsim_attempt\nsim_reset\nsim_wait 0.2\n"
    "sim_next\nsim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_goal\nsim_wait 0.2\n"
    "sim_wait 1\n"
    "hv_max_attempts 1\nsim_training \"<script>alert(1)</script>\" 1\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\n"
    "halvaren_report\n";

// The host a request line names: "GET http://host/path HTTP/1.1", "CONNECT host:443 HTTP/1.1".
std::string HostOf(std::string_view request) {
    std::string_view target = request.substr(request.find(' ') + 1);
    target = target.substr(0, target.find(' '));
    if (const std::size_t scheme = target.find("://"); scheme != std::string_view::npos)
        target.remove_prefix(scheme + 3);
    return std::string(target.substr(0, target.find_first_of(":/")));
}

// Requests Chromium makes of its own (network time, component updates, accounts).
bool IsTheBrowsersOwn(std::string_view request) {
    const std::string host = HostOf(request);
    for (const std::string_view own : {"google.com", "googleapis.com", "gstatic.com", "gvt1.com"})
        if (host == own || host.ends_with("." + std::string(own))) return true;
    return false;
}

std::vector<std::string> PageRequests(const std::vector<std::string>& requests) {
    std::vector<std::string> page;
    for (const std::string& request : requests)
        if (!IsTheBrowsersOwn(request)) page.push_back(request);
    return page;
}

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++count;
    return count;
}

std::vector<std::string> Headings(std::string_view dom) {
    std::vector<std::string> headings;
    for (std::size_t at = dom.find("<section class=\"pack\""); at != std::string_view::npos;
         at = dom.find("<section class=\"pack\"", at + 1))
        headings.emplace_back(Between(dom, "<h2>", "</h2>", at));
    return headings;
}

// Per chart of the pack's section: its points and its target lines.
struct ChartSeen {
    std::size_t points;
    std::size_t target_lines;
    bool operator==(const ChartSeen&) const = default;
};
std::vector<ChartSeen> Charts(std::string_view section) {
    std::vector<ChartSeen> charts;
    for (std::size_t at = section.find("<figure class=\"shot-chart\">");
         at != std::string_view::npos; at = section.find("<figure class=\"shot-chart\">", at + 1)) {
        const std::string_view figure = Between(section, "<figure", "</figure>", at);
        const std::string_view runs = Between(figure, "<g class=\"runs\">", "</g>");
        charts.push_back({Count(runs, "<circle "), Count(figure, "<line class=\"target\"")});
    }
    return charts;
}

void PrintTo(const ChartSeen& chart, std::ostream* out) {
    *out << chart.points << " points, " << chart.target_lines << " target lines";
}

TEST_F(ReportInBrowser, ChromiumShowsThePacksTablesAndChartsAndFetchesNothing) {
    ASSERT_TRUE(fs::exists(kChromium)) << "Debian's chromium: scripts/dev.sh setup installs it";
    const fs::path home = folder_ / "home";
    const ProcessResult played = RunSandboxScript(home, kSession);
    ASSERT_EQ(played.status, 0) << played.err;
    const fs::path report = home / "data" / "HalvarenReport.html";
    EXPECT_THAT(played.Tagged("log"),
                testing::Contains("Progress report written to: " + report.string()));

    CountingProxy proxy;
    ASSERT_NE(proxy.port(), 0);
    const std::string dom = DumpDom(report, proxy);
    EXPECT_THAT(Headings(dom),
                ElementsAre("&lt;script&gt;alert(1)&lt;/script&gt;", "Aerial Basics"));
    EXPECT_THAT(dom, Not(HasSubstr("<script")));
    EXPECT_THAT(std::string(Between(dom, "<nav>", "</nav>")),
                HasSubstr(">&lt;script&gt;alert(1)&lt;/script&gt;</a>"));

    const std::string_view aerial = Between(dom, "<h2>Aerial Basics</h2>", "</section>");
    // Shot 1: 3 runs, last 0%, mean 50%, best run 2/2, least boost 8.3, target not met by the
    // last run, streak 0 (best 3). Shot 2: 1 run of 100%, goals without boost (0.0), target met,
    // streak 2.
    EXPECT_THAT(std::string(aerial),
                HasSubstr("<td>1</td><td>3</td><td>0.0%</td><td>50.0%</td><td>2/2 (100.0%)</td>"
                          "<td>8.3</td><td>not met</td><td>0 (3)</td>"));
    EXPECT_THAT(std::string(aerial),
                HasSubstr("<td>2</td><td>1</td><td>100.0%</td><td>100.0%</td>"
                          "<td>2/2 (100.0%)</td><td>0.0</td><td>met</td><td>2 (2)</td>"));
    // A chart from the second complete run on: shot 2's figure and the other pack's have none.
    EXPECT_THAT(Charts(aerial), ElementsAre(ChartSeen{3, 1}, ChartSeen{0, 0}));
    EXPECT_THAT(Charts(Between(dom, "alert(1)&lt;/script&gt;</h2>", "</section>")),
                ElementsAre(ChartSeen{0, 0}));
    EXPECT_THAT(std::string(Between(aerial, "<table class=\"sessions\">", "</table>")),
                HasSubstr("<td>8</td><td>5</td><td>62.5%</td>"));
    EXPECT_THAT(PageRequests(proxy.requests()), IsEmpty());
    EXPECT_THAT(dom, HasSubstr("<meta http-equiv=\"Content-Security-Policy\" "
                               "content=\"default-src 'none'; style-src 'unsafe-inline'\">"));

    // The control: a page that does fetch is seen by the proxy, so the silence above is the
    // report's own.
    const fs::path control = folder_ / "control.html";
    std::ofstream(control) << "<!DOCTYPE html><img src=\"http://halvaren.invalid/x.png\">";
    DumpDom(control, proxy);
    EXPECT_THAT(PageRequests(proxy.requests()), ElementsAre(HasSubstr("halvaren.invalid")));
}

// A journal of earlier evenings, written as the plugin writes it: runs of two on "Aerial Basics"
// (shot 1 five runs over three weeks of two months, shot 2 one run) and "Ceiling Shots" (two
// runs); the sandbox then plays one more run of "Ceiling Shots" and writes the report.
std::string EarlierEvenings() {
    struct Run {
        const char* day;
        const char* pack;
        int shot;
        bool first;
        bool second;
    };
    const Run runs[] = {
        {"2026-10-30", "Aerial Basics", 1, true, true},
        {"2026-10-30", "Aerial Basics", 1, true, false},
        {"2026-11-02", "Aerial Basics", 1, false, false},
        {"2026-11-02", "Aerial Basics", 1, true, true},
        {"2026-11-04", "Aerial Basics", 2, true, true},
        {"2026-11-04", "Ceiling Shots", 1, true, false},
        {"2026-11-04", "Ceiling Shots", 1, false, false},
        {"2026-11-10", "Aerial Basics", 1, true, false},
    };
    std::string journal = "time_utc,pack,shot,attempt,run_length,result,boost\r\n";
    int second = 0;
    for (const Run& run : runs)
        for (int attempt = 1; attempt <= 2; ++attempt) {
            char line[160];
            std::snprintf(line, sizeof line, "%sT18:00:%02dZ,%s,%d,%d,2,%s,8.333331\r\n", run.day,
                          second++ % 60, run.pack, run.shot, attempt,
                          (attempt == 1 ? run.first : run.second) ? "goal" : "miss");
            journal += line;
        }
    return journal;
}

// The texts of the elements of `section` that start with `open` (up to the next `close`).
std::vector<std::string> AllBetween(std::string_view section, std::string_view open,
                                    std::string_view close) {
    std::vector<std::string> found;
    for (std::size_t at = section.find(open); at != std::string_view::npos;
         at = section.find(open, at + 1))
        found.emplace_back(Between(section, open, close, at));
    return found;
}

TEST_F(ReportInBrowser, ChromiumShowsEveryRunTheMonthsAndThePeriodsOfSeveralEvenings) {
    ASSERT_TRUE(fs::exists(kChromium)) << "Debian's chromium: scripts/dev.sh setup installs it";
    const fs::path home = folder_ / "home";
    fs::create_directories(home / "data");
    std::ofstream(home / "data" / "Halvaren.history.csv", std::ios::binary) << EarlierEvenings();
    const ProcessResult played =
        RunSandboxScript(home,
                         "hv_plugin_enabled 1\nhv_max_attempts 2\nhv_target_consistency 60\n"
                         "sim_training \"Ceiling Shots\" 1\nsim_attempt\nsim_goal\nsim_wait 0.2\n"
                         "sim_attempt\nsim_goal\nsim_wait 0.2\nhalvaren_report\n");
    ASSERT_EQ(played.status, 0) << played.err;
    CountingProxy proxy;
    ASSERT_NE(proxy.port(), 0);
    const std::string dom = DumpDom(home / "data" / "HalvarenReport.html", proxy);
    EXPECT_THAT(Headings(dom), ElementsAre("Ceiling Shots", "Aerial Basics"));

    // A point a run, on one day at one value too; no chart for a shot of one run, but the page's
    // sentence.
    const std::string_view aerial = Between(dom, "<h2>Aerial Basics</h2>", "</section>");
    EXPECT_THAT(Charts(aerial), ElementsAre(ChartSeen{5, 1}, ChartSeen{0, 0}));
    EXPECT_THAT(Charts(Between(dom, "<h2>Ceiling Shots</h2>", "</section>")),
                ElementsAre(ChartSeen{3, 1}));
    EXPECT_THAT(AllBetween(aerial, "<circle", "</circle>"),
                ElementsAre(HasSubstr("<title>2026-10-30, run 1: 2/2</title>"),
                            HasSubstr("<title>2026-10-30, run 2: 1/2</title>"),
                            HasSubstr("<title>2026-11-02, run 3: 0/2</title>"),
                            HasSubstr("<title>2026-11-02, run 4: 2/2</title>"),
                            HasSubstr("<title>2026-11-10, run 5: 1/2</title>")));
    std::vector<int> across;  // each point's place across the chart: a place of its own
    for (const std::string& point : AllBetween(aerial, "<circle cx=\"", "\""))
        across.push_back(std::stoi(point));
    ASSERT_EQ(across.size(), 5u);
    for (std::size_t i = 1; i < across.size(); ++i) EXPECT_GT(across[i], across[i - 1] + 12);
    EXPECT_THAT(std::string(aerial),
                HasSubstr("<figcaption>Shot 2: 1 run</figcaption><p class=\"note\">The chart of "
                          "its runs appears after the second complete run.</p>"));

    // The months practised, labelled; the weeks and months with the change against the one
    // before.
    EXPECT_THAT(AllBetween(aerial, "<text class=\"month\"", "</text>"),
                ElementsAre(HasSubstr("Oct 2026"), HasSubstr("Nov 2026")));
    const std::string minus = "\xE2\x88\x92";  // the minus sign, as the page's &#8722;
    EXPECT_THAT(std::string(Between(aerial, "<table class=\"weeks\">", "</table>")),
                HasSubstr("<tr><td>2026-11-09</td><td>2</td><td>1</td><td>50.0%</td><td>1</td>"
                          "<td>50.0%</td><td>" +
                          minus +
                          "16.7 pts</td></tr>"
                          "<tr><td>2026-11-02</td><td>6</td><td>4</td><td>66.7%</td><td>3</td>"
                          "<td>100.0%</td><td>" +
                          minus +
                          "8.3 pts</td></tr>"
                          "<tr><td>2026-10-26</td><td>4</td><td>3</td><td>75.0%</td><td>2</td>"
                          "<td>100.0%</td><td>\xE2\x80\x94</td></tr>"));
    EXPECT_THAT(std::string(Between(aerial, "<table class=\"months\">", "</table>")),
                HasSubstr("<tr><td>2026-11</td><td>8</td><td>5</td><td>62.5%</td><td>4</td>"
                          "<td>100.0%</td><td>" +
                          minus +
                          "12.5 pts</td></tr>"
                          "<tr><td>2026-10</td><td>4</td><td>3</td><td>75.0%</td><td>2</td>"
                          "<td>100.0%</td><td>\xE2\x80\x94</td></tr>"));
    EXPECT_THAT(PageRequests(proxy.requests()), IsEmpty());
}

}  // namespace

#endif
