#include <gtest/gtest.h>

#include <shlobj.h>

#include <charconv>
#include <filesystem>
#include <set>

#include "foundation/picture/ole_picture.h"
#include "foundation/source/dns_name.h"
#include "foundation/source/picture_source.h"
#include "foundation/source/picture_source_http.h"
#include "support/costs.h"
#include "support/expect.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/scratch.h"
#include "support/source_server.h"
#include "support/tls_front.h"

namespace fixtara {
namespace {

// The platform's loader waits on a server that never answers for as long as the server keeps the connection.
TEST(PictureSource, OneThatDoesNotAnswerIsGivenUpOnAsOneThatIsNotThere) {
    const SourceServer server(std::chrono::seconds(60));
    EXPECT_EQ(CODE_OF(LoadPictureFromSource(server.Url() + L"/a.bmp")), INET_E_RESOURCE_NOT_FOUND);
    EXPECT_FALSE(server.HasRunOut());
    EXPECT_EQ(CODE_OF(LoadPictureFromSource(L"C:\\gone.bmp")), INET_E_RESOURCE_NOT_FOUND);
}

// The platform takes a connection that closes early for the end of what it brings.
TEST(PictureSource, OneWhoseTransferBreaksOffIsNoFile) {
    const Record picture = BitmapFile(8, 8);
    const struct {
        const char* name;
        SourceServer::Answer answer;
        HRESULT expected;
    } cases[] = {
        {"whole", {AnswerWith(picture)}, S_OK},
        {"closed early", {AnswerWith(picture, 1)}, INET_E_DOWNLOAD_FAILURE},
        {"an error", {AnswerWith(picture, 0, "404 Not Found")}, INET_E_RESOURCE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        const SourceServer server(std::chrono::seconds(20), c.answer);
        EXPECT_EQ(CODE_OF(LoadPictureFromSource(server.Url() + L"/a.bmp")), c.expected) << c.name;
    }
}

// The bytes in the platform's internet cache.
std::uintmax_t CachedBytes() {
    wchar_t folder[MAX_PATH]{};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE, nullptr, SHGFP_TYPE_CURRENT, folder), S_OK);
    std::error_code error;
    std::uintmax_t total = 0;
    for (auto each = std::filesystem::recursive_directory_iterator(folder, error);
         !error && each != std::filesystem::recursive_directory_iterator(); each.increment(error)) {
        if (each->is_regular_file(error)) total += each->file_size(error);
    }
    return total;
}

// What the system still holds in its buffers when the reading stops may arrive, but nothing more is sent.
void ExpectTheSendingToStop(const SourceServer& server) {
    const std::uint64_t sent = server.BytesSent();
    Sleep(500);
    EXPECT_LT(server.BytesSent() - sent, std::uint64_t{8} << 20);
}

// A source that sends for ever is read to the bound and no further, and leaves nothing behind. The bound is smaller
// here, so that the emulated 32-bit machine reaches it within the wait too; a claim is met at the real bound.
TEST(PictureSource, OneThatNeverEndsIsNoPictureOnceItPassesTheBound) {
    const std::uintmax_t cached = CachedBytes();
    constexpr std::size_t kBound = 8 << 20;
    const SourceServer endless(std::chrono::seconds(60), {AnswerHead(), true});
    EXPECT_EQ(CODE_OF(ReadPictureSource(endless.Url() + L"/endless.bmp", kBound)), CTL_E_INVALIDPICTURE);
    EXPECT_GT(endless.BytesSent(), kBound);
    ExpectTheSendingToStop(endless);
    EXPECT_EQ(CachedBytes(), cached);

    const SourceServer claiming(std::chrono::seconds(20), {AnswerHead(kLongestSource + 1), true});
    EXPECT_EQ(CODE_OF(LoadPictureFromSource(claiming.Url() + L"/long.bmp")), CTL_E_INVALIDPICTURE);
    ExpectTheSendingToStop(claiming);
    const SourceServer atTheBound(std::chrono::seconds(20), {AnswerHead(kLongestSource)});
    EXPECT_EQ(CODE_OF(LoadPictureFromSource(atTheBound.Url() + L"/long.bmp")), INET_E_DOWNLOAD_FAILURE);
}

// The user's proxy, as the system's internet settings keep it: a header of three numbers (the settings' mark, a
// version, and what they use), then the proxy's address, the names that bypass it and a script, each as a count of
// bytes and that many narrow characters. The test's own settings are taken back at its end.
class InternetSettingsWithProxy {
public:
    explicit InternetSettingsWithProxy(const std::string& proxy) {
        constexpr std::uint32_t kSettingsMark = 0x46, kUsesAProxy = 2;
        std::vector<std::uint8_t> value;
        const auto number = [&](std::uint32_t n) {
            for (int shift = 0; shift < 32; shift += 8) value.push_back(static_cast<std::uint8_t>(n >> shift));
        };
        number(kSettingsMark), number(0), number(kUsesAProxy), number(static_cast<std::uint32_t>(proxy.size()));
        value.insert(value.end(), proxy.begin(), proxy.end());
        number(0), number(0);
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
            ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key_, kValue, 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())),
                  ERROR_SUCCESS);
    }
    ~InternetSettingsWithProxy() {
        RegDeleteValueW(key_, kValue);
        RegCloseKey(key_);
    }
    InternetSettingsWithProxy(const InternetSettingsWithProxy&) = delete;
    InternetSettingsWithProxy& operator=(const InternetSettingsWithProxy&) = delete;

private:
    static constexpr wchar_t kConnections[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr wchar_t kValue[] = L"DefaultConnectionSettings";
    HKEY key_ = nullptr;
};

// A source on the web goes through the proxy that the user named, as the platform's loader goes: here to a host that
// no name server knows, which only the proxy can reach.
TEST(PictureSource, GoesThroughTheUsersProxy) {
    const SourceServer proxy(std::chrono::seconds(20), {AnswerWith(BitmapFile(8, 8))});
    std::string address;
    for (const wchar_t c : proxy.Url().substr(std::size(L"http://") - 1)) address += static_cast<char>(c);
    const InternetSettingsWithProxy settings(address);
    EXPECT_EQ(CODE_OF(ReadPictureSource(L"http://picture.invalid/a.bmp")), S_OK);
}

// A chunk's size line as the protocol writes it: hexadecimal digits.
std::string ChunkSize(std::size_t bytes) {
    char digits[16]{};
    return {digits, std::to_chars(std::begin(digits), std::end(digits), bytes, 16).ptr};
}

std::string Chunked(std::string_view body) {
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(body);
}

// Header lines by the thousand, for a server to send again and again: a write of its own for each line would cost the
// server more than the reading that it tests, and through the TLS front a record each.
std::string HeaderLines() {
    std::string lines;
    for (int line = 0; line < 1000; ++line) lines += "X-Filler: 0123456789\r\n";
    return lines;
}

// Each part of an answer has a bound of the library's, so that no server can keep a reading going with bytes that
// never make a picture; and what the protocol allows is read, however it is cut.
TEST(PictureSource, EachPartOfAnAnswerIsBoundedAndReadAsTheProtocolAllows) {
    const Record picture = BitmapFile(8, 8);
    const std::string file(picture.begin(), picture.end());
    const SourceServer target(std::chrono::seconds(20), {AnswerWith(picture)});
    const std::wstring elsewhere = target.Url() + L"/b.bmp";
    const std::string text(64 * 1024, 'a'), rest = file.substr(16);
    const std::string restSize = ChunkSize(rest.size());
    const struct {
        const char* name;
        SourceServer::Answer answer;
        HRESULT expected;
    } cases[] = {
        {"a status line without end", {"HTTP/1.1 200 ", true, {}, {}, text}, INET_E_DOWNLOAD_FAILURE},
        {"header lines without end", {"HTTP/1.1 200 OK\r\n", true, {}, {}, HeaderLines()}, INET_E_DOWNLOAD_FAILURE},
        {"a header line without end", {"HTTP/1.1 200 OK\r\nX-Filler: ", true, {}, {}, text}, INET_E_DOWNLOAD_FAILURE},
        {"a chunk of 2^64 - 1 bytes, then zeros", {Chunked("FFFFFFFFFFFFFFFF\r\n"), true}, CTL_E_INVALIDPICTURE},
        {"a chunk past 2^64", {Chunked("10000000000000000\r\n"), true}, CTL_E_INVALIDPICTURE},
        {"a chunk's size line without end",
         {Chunked("0"), true, {}, {}, std::string(4096, '0')},
         INET_E_DOWNLOAD_FAILURE},
        {"no status line", {"\r\n\r\n" + file}, INET_E_DOWNLOAD_FAILURE},
        {"two lengths", {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n"}, INET_E_DOWNLOAD_FAILURE},
        {"chunks cut off", {Chunked("10\r\n" + file.substr(0, 16))}, INET_E_DOWNLOAD_FAILURE},
        {"chunks",
         {Chunked("10;name=value\r\n" + file.substr(0, 16) + "\r\n" + restSize + "\r\n" + rest +
                  "\r\n0\r\nX: y\r\n\r\n")},
         S_OK},
        {"after a continue", {"HTTP/1.1 100 Continue\r\n\r\n" + AnswerWith(picture)}, S_OK},
        {"till the end, with bare line ends", {"HTTP/1.0 200 OK\nServer: a\n\n" + file}, S_OK},
        {"elsewhere",
         {"HTTP/1.1 302 Found\r\nLocation: " + std::string(elsewhere.begin(), elsewhere.end()) +
          "\r\nContent-Length: 0\r\n\r\n"},
         S_OK},
    };
    for (const auto& c : cases) {
        const SourceServer server(std::chrono::seconds(20), c.answer);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(CODE_OF(bytes = ReadPictureSource(server.Url() + L"/a.bmp")), c.expected) << c.name;
        if (c.expected == S_OK) {
            EXPECT_EQ(Record(bytes), picture) << c.name;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    }
}

// Whether `condition` comes to hold soon: within 8 s, room enough for an emulated machine ten times slower and busy
// with other tests, where a thread of a reading given up on took over 3 s to be gone (on a machine of its own it is
// gone a second after its load). A reading that ignored its stop on an answer without end would never end.
bool Soon(const std::function<bool()>& condition) {
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(20);
    }
}

// A reading given up on ends at once, at whatever point of the exchange the server holds it: its connection closes,
// its thread ends and its place comes free, so that the next load reads its own sources.
TEST(PictureSource, AReadingGivenUpOnEndsAtOnceAndGivesBackItsPlace) {
    const ScratchFolder folder;
    const Bstr reachable = folder.Write(L"a.bmp", BitmapFile(60, 2));
    const std::set<DWORD> threads = Threads();
    {
        using namespace std::chrono_literals;
        const SourceServer silent(60s), statusByBytes(60s, {"", true, {}, 5s, "H"}),
            bodyByBytes(60s, {AnswerHead(1000), true, {}, 5s, "B"});
        const SourceServer* servers[] = {&silent, &statusByBytes, &bodyByBytes};
        std::wstring images;
        for (const SourceServer* server : servers) images += L"<Image PictureSource='" + server->Url() + L"/a.bmp'/>";
        {
            const PictureSourceWait wait(ParseXML(L"<a>" + images + L"</a>"));
            for (const SourceServer* server : servers)
                EXPECT_EQ(CODE_OF(ReadPictureSource(server->Url() + L"/a.bmp")), INET_E_RESOURCE_NOT_FOUND);
        }
        EXPECT_TRUE(Soon([&] { return statusByBytes.OpenConnections() + bodyByBytes.OpenConnections() == 0; }));
        EXPECT_FALSE(silent.HasRunOut());
    }
    EXPECT_TRUE(Soon([&] { return NoThreadBeyond(threads); }));
    for (int load = 0; load < 2; ++load) {
        const PictureSourceWait wait(
            ParseXML(L"<a><Image PictureSource='" + std::wstring(reachable.View()) + L"'/></a>"));
        EXPECT_EQ(CODE_OF(ReadPictureSource(reachable.Get())), S_OK);
    }
}

// Three sources at the bound together hold no more than the readings under way may, besides the one that the caller
// has taken; each that would pass it is no picture, and a good source is read after them.
TEST(PictureSource, TheReadingsUnderWayHoldTheirBoundTogether) {
    using namespace std::chrono_literals;
    const SourceServer atTheBound(60s, {AnswerHead(kLongestSource), true, {}, {}, std::string(1 << 20, '\0')});
    const auto url = [&](int i) { return atTheBound.Url() + L"/" + std::to_wstring(i) + L".bmp"; };
    std::wstring images;
    for (int i = 0; i < 3; ++i) images += L"<Image PictureSource='" + url(i) + L"'/>";
    const MemoryWatch memory;
    {
        const PictureSourceWait wait(ParseXML(L"<a>" + images + L"</a>"));
        for (int i = 0; i < 3; ++i) {
            const HRESULT answer = CODE_OF(static_cast<void>(ReadPictureSource(url(i)).size()));
            EXPECT_TRUE(answer == S_OK || answer == CTL_E_INVALIDPICTURE || answer == INET_E_RESOURCE_NOT_FOUND)
                << std::hex << answer;
        }
    }
    EXPECT_LT(memory.Growth(), kMostSourceBytes + kLongestSource + (std::uint64_t{64} << 20));
    const SourceServer good(20s, {AnswerWith(BitmapFile(8, 8))});
    EXPECT_EQ(CODE_OF(ReadPictureSource(good.Url() + L"/a.bmp")), S_OK);
}

// A source named while every place is taken waits for one within the load's wait.
TEST(PictureSource, OneNamedWhileEveryPlaceIsTakenWaitsForOne) {
    using namespace std::chrono_literals;
    const SourceServer slow(30s, {AnswerWith(BitmapFile(8, 8)), false, 2s});
    const auto url = [&](long i) { return slow.Url() + L"/" + std::to_wstring(i) + L".bmp"; };
    std::wstring images;
    for (long i = 0; i <= kMostSourceReadings; ++i) images += L"<Image PictureSource='" + url(i) + L"'/>";
    const PictureSourceWait wait(ParseXML(L"<a>" + images + L"</a>"));
    for (long i = kMostSourceReadings; i >= 0; --i) EXPECT_EQ(CODE_OF(ReadPictureSource(url(i))), S_OK) << i;
}

// Over HTTPS a source is read only from a server whose certificate's chain ends in a root that the user trusts, with
// no error on its way, and names the host asked for: an address by an address entry alone. The bytes then come whole,
// however many records bring them.
TEST(PictureSource, OverHttpsComesOnlyFromTheServerThatATrustedChainNames) {
    using Certificate = TlsFront::Certificate;
    const TlsFront& front = TlsFront::Get();
    const Record picture = BitmapFile(300, 200);
    const SourceServer server(std::chrono::seconds(60), {AnswerWith(picture)});
    const struct {
        const char* name;
        Certificate certificate;
        HRESULT expected;
    } cases[] = {
        {"trusted", Certificate::kTrusted, S_OK},
        {"through an intermediate that the server sends", Certificate::kThroughIntermediate, S_OK},
        {"naming the address only", Certificate::kAddressOnly, S_OK},
        {"for another name", Certificate::kOtherName, INET_E_DOWNLOAD_FAILURE},
        {"of no trusted root", Certificate::kUntrusted, INET_E_DOWNLOAD_FAILURE},
        {"of an authority in no store", Certificate::kOfUnknownAuthority, INET_E_DOWNLOAD_FAILURE},
        {"of the root's name and another key", Certificate::kForgedIssuer, INET_E_DOWNLOAD_FAILURE},
        {"through one that is no authority", Certificate::kThroughNoAuthority, INET_E_DOWNLOAD_FAILURE},
        {"through an intermediate not sent", Certificate::kIntermediateNotSent, INET_E_DOWNLOAD_FAILURE},
        {"for *.0.0.1", Certificate::kWildcardOfAddress, INET_E_DOWNLOAD_FAILURE},
        {"for localhost", Certificate::kLocalhost, INET_E_DOWNLOAD_FAILURE},
        {"of a subject localhost alone", Certificate::kCommonNameOnly, INET_E_DOWNLOAD_FAILURE},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(CODE_OF(bytes = ReadPictureSource(front.Url(server, L"a.bmp", c.certificate))), c.expected) << c.name;
        if (c.expected == S_OK) {
            EXPECT_EQ(Record(bytes), picture) << c.name;
        }
    }
    // A whole name, its last dot and all, is the name that the certificate gives, and a certificate without other
    // names gives its subject's. The server answers a few connections only.
    const std::pair<const wchar_t*, Certificate> named[] = {{L"localhost", Certificate::kLocalhost},
                                                            {L"LocalHost.", Certificate::kLocalhost},
                                                            {L"localhost", Certificate::kCommonNameOnly}};
    for (const auto& [host, certificate] : named) {
        const SourceServer another(std::chrono::seconds(20), {AnswerWith(picture)});
        std::wstring url = front.Url(another, L"a.bmp", certificate);
        url.replace(url.find(L"127.0.0.1"), 9, host);
        EXPECT_EQ(CODE_OF(ReadPictureSource(url)), S_OK) << host;
    }
}

// A URL of HTTP or HTTPS in its parts, and the URLs that are none.
TEST(PictureSource, AWebUrlIsReadInItsParts) {
    const auto parts = [](const wchar_t* url) {
        const auto location = WebLocationOf(url);
        if (!location) return std::wstring(L"none");
        const auto wide = [](const std::string& bytes) { return std::wstring(bytes.begin(), bytes.end()); };
        return location->origin + L" " + location->host + L" " + location->machine + L" " +
               std::to_wstring(location->port) + L" " + location->target + L" " + wide(location->user) + L" " +
               wide(location->password) + (location->secure ? L" secure" : L"");
    };
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"http://a.example", L"http://a.example a.example a.example 80 /  "},
        {L"HTTPS://u:p%3Aq%@a.example.:8443?b#c",
         L"HTTPS://u:p%3Aq%@a.example.:8443 a.example. a.example 8443 /?b#c u p:q% secure"},
        {L"http://[::1]:65535/a/b", L"http://[::1]:65535 [::1] ::1 65535 /a/b  "},
        {L"http://u@[::1]/", L"http://u@[::1] [::1] ::1 80 / u "},
        {L"http://a.example:0/", L"none"},
        {L"http://a.example:65536/", L"none"},
        {L"http://a.example:8x/", L"none"},
        {L"http://:80/", L"none"},
        {L"http://u@/", L"none"},
        {L"http://[::1/", L"none"},
        {L"http://[::1]x/", L"none"},
        {L"http:/a.example/", L"none"},
        {L"ftp://a.example/", L"none"},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(parts(url), expected) << url;
}

// A certificate's DNS name names a host as browsers take it.
TEST(PictureSource, ACertificatesNameMatchesAsBrowsersMatchIt) {
    const struct {
        const wchar_t *name, *host;
        bool matches;
    } cases[] = {
        {L"localhost", L"LocalHost", true},
        {L"localhost.", L"localhost", true},
        {L"localhost", L"localhost.", true},
        {L"*.example.com", L"a.example.com", true},
        {L"*.Example.com", L"a.example.COM.", true},
        {L"*.example.com", L"a.b.example.com", false},
        {L"*.example.com", L"example.com", false},
        {L"*.example.com", L".example.com", false},
        {L"a*.example.com", L"ab.example.com", false},
        {L"*a.example.com", L"ba.example.com", false},
        {L"www.*.com", L"www.a.com", false},
        {L"*.*.example.com", L"a.b.example.com", false},
        {L"*.com", L"example.com", false},
        {L"*", L"localhost", false},
        {L"example.com", L"example.com.other", false},
        {L"", L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DnsNameMatches(c.name, c.host), c.matches) << c.name << L" " << c.host;
}

// Through the user's proxy, HTTPS goes by CONNECT: here to a host that no name server knows, whose certificate the
// server shows. A proxy that answers the tunnel itself shows a certificate of its own, which no trusted root vouches
// for.
TEST(PictureSource, OverHttpsGoesThroughTheUsersProxyByConnect) {
    const TlsFront& front = TlsFront::Get();
    const SourceServer server(std::chrono::seconds(20), {AnswerWith(BitmapFile(8, 8))});
    std::wstring url = front.Url(server, L"a.bmp", TlsFront::Certificate::kOtherName);
    url.replace(url.find(L"127.0.0.1"), 9, L"other.invalid");
    const auto address = [](const std::wstring& proxy) { return std::string(proxy.begin(), proxy.end()); };
    {
        const InternetSettingsWithProxy settings(address(front.Proxy()));
        EXPECT_EQ(CODE_OF(ReadPictureSource(url)), S_OK);
    }
    const InternetSettingsWithProxy settings(address(front.LyingProxy()));
    EXPECT_EQ(CODE_OF(ReadPictureSource(front.Url(server, L"a.bmp"))), INET_E_DOWNLOAD_FAILURE);
}

// A body is whole when it has all of its length or chunks; one without either when the connection ends, but over TLS
// only if the server said so with its closing notice: a cut made by anyone on the way is no end of the picture.
TEST(PictureSource, OverHttpsABodyCutShortIsNoPicture) {
    const TlsFront& front = TlsFront::Get();
    const Record picture = BitmapFile(300, 200);
    const std::string file(picture.begin(), picture.end());
    const std::string size = ChunkSize(file.size());
    const struct {
        const char* name;
        std::string answer;
        bool cut;
        HRESULT expected;
    } cases[] = {
        {"to the closing notice", AnswerHead() + file, false, S_OK},
        {"to a close without it", AnswerHead() + file, true, INET_E_DOWNLOAD_FAILURE},
        {"half of it, without it", AnswerHead() + file.substr(0, file.size() / 2), true, INET_E_DOWNLOAD_FAILURE},
        {"of its length, then the notice", AnswerWith(picture), false, S_OK},
        {"short of its length", AnswerWith(picture, 1), false, INET_E_DOWNLOAD_FAILURE},
        {"short of its chunk", Chunked(size + "\r\n" + file.substr(1)), false, INET_E_DOWNLOAD_FAILURE},
        {"short of its last chunk", Chunked(size + "\r\n" + file + "\r\n"), false, INET_E_DOWNLOAD_FAILURE},
    };
    for (const auto& c : cases) {
        const SourceServer server(std::chrono::seconds(20), {c.answer});
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(CODE_OF(bytes = ReadPictureSource(front.Url(server, L"a.bmp", {}, c.cut))), c.expected) << c.name;
        if (c.expected == S_OK) {
            EXPECT_EQ(Record(bytes), picture) << c.name;
        }
    }
}

// URLs that the platform's HTTP client read, and what their request then says: an IPv6 address, a Location with a
// byte beyond ASCII (in percent signs, as it came), a password in percent signs (decoded), and a relative Location
// that climbs after a user name.
TEST(PictureSource, ReadsTheUrlsThatThePlatformsClientRead) {
    const Record picture = BitmapFile(8, 8);
    const std::string file = AnswerWith(picture);
    const auto redirect = [](std::string_view location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + std::string(location) + "\r\nContent-Length: 0\r\n\r\n";
    };
    const struct {
        const char* name;
        SourceServer::Answer answer;
        bool ipv6;
        std::wstring beforeHost, path;
        std::string request;
    } cases[] = {
        {"IPv6", {file}, true, L"", L"/a.bmp", "GET /a.bmp HTTP/1.1\r\nHost: [::1]:"},
        {"Location of Latin-1",
         {redirect("/caf\xE9.bmp"), false, {}, {}, {}, file},
         false,
         L"",
         L"/a.bmp",
         "GET /caf%E9.bmp HTTP/1.1\r\n"},
        {"Location of UTF-8",
         {redirect("/caf\xC3\xA9.bmp"), false, {}, {}, {}, file},
         false,
         L"",
         L"/a.bmp",
         "GET /caf%C3%A9.bmp HTTP/1.1\r\n"},
        {"password in percent signs",
         {file},
         false,
         L"user:pa%3Ass@",
         L"/a.bmp",
         "\r\nAuthorization: Basic dXNlcjpwYTpzcw=="},
        {"climbing after a user name",
         {redirect("../d.bmp"), false, {}, {}, {}, file},
         false,
         L"user@",
         L"/a/b/c.bmp",
         "GET /a/d.bmp HTTP/1.1\r\n"},
    };
    for (const auto& c : cases) {
        const SourceServer server(std::chrono::seconds(20), c.answer, c.ipv6);
        std::wstring url = server.Url();
        url.insert(url.find(L"//") + 2, c.beforeHost);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(CODE_OF(bytes = ReadPictureSource(url + c.path)), S_OK) << c.name;
        EXPECT_EQ(Record(bytes), picture) << c.name;
        const std::vector<std::string> requests = server.Requests();
        ASSERT_FALSE(requests.empty()) << c.name;
        EXPECT_NE(requests.back().find(c.request), std::string::npos) << c.name << "\n" << requests.back();
    }
}

// A file URL names its file by the escapes of its name's UTF-8, as a browser writes it; other escapes stay as the
// platform reads them.
TEST(PictureSource, AFileUrlNamesItsFileByTheEscapesOfItsUtf8) {
    const ScratchFolder folder;
    const Bstr path = folder.Write(L"caf\u00E9 \u20AC.bmp", BitmapFile(60, 1));
    std::wstring url(3 * path.View().size() + 8, L'\0');
    auto length = static_cast<DWORD>(url.size());
    Check(UrlCreateFromPathW(folder.Path(L"").Get(), url.data(), &length, 0));
    url.resize(length);
    if (!url.ends_with(L'/')) url += L'/';
    EXPECT_EQ(CODE_OF(ReadPictureSource(url + L"caf%C3%A9%20%E2%82%AC.bmp")), S_OK);
    EXPECT_EQ(CODE_OF(ReadPictureSource(url + L"caf%C3%A9%20%E2%82.bmp")), INET_E_RESOURCE_NOT_FOUND);
}

// Over HTTPS too a reading given up on ends at once, whether the server is silent in the handshake or after it, and
// the bounds of an answer's parts hold on what it decrypts.
TEST(PictureSource, OverHttpsAReadingGivenUpOnEndsAtOnce) {
    using namespace std::chrono_literals;
    const TlsFront& front = TlsFront::Get();
    const SourceServer good(30s, {AnswerWith(BitmapFile(8, 8))});
    EXPECT_EQ(CODE_OF(ReadPictureSource(front.Url(good, L"a.bmp"))), S_OK);
    const std::set<DWORD> threads = Threads();
    {
        const SourceServer headers(60s, {"HTTP/1.1 200 OK\r\n", true, {}, {}, HeaderLines()}),
            chunk(60s, {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\n", true}),
            afterTheHandshake(60s), inTheHandshake(60s);
        std::wstring inTheHandshakeUrl = inTheHandshake.Url() + L"/a.bmp";
        inTheHandshakeUrl.replace(0, 4, L"https");
        const struct {
            std::wstring url;
            HRESULT expected;
        } cases[] = {
            {front.Url(headers, L"a.bmp"), INET_E_DOWNLOAD_FAILURE},
            {front.Url(chunk, L"a.bmp"), CTL_E_INVALIDPICTURE},
            {front.Url(afterTheHandshake, L"a.bmp"), INET_E_RESOURCE_NOT_FOUND},
            {inTheHandshakeUrl, INET_E_RESOURCE_NOT_FOUND},
        };
        std::wstring images;
        for (const auto& c : cases) images += L"<Image PictureSource='" + c.url + L"'/>";
        {
            const PictureSourceWait wait(ParseXML(L"<a>" + images + L"</a>"));
            for (const auto& c : cases) EXPECT_EQ(CODE_OF(ReadPictureSource(c.url)), c.expected);
        }
        EXPECT_TRUE(Soon([&] { return headers.OpenConnections() + chunk.OpenConnections() == 0; }));
        EXPECT_FALSE(afterTheHandshake.HasRunOut() || inTheHandshake.HasRunOut());
    }
    EXPECT_TRUE(Soon([&] { return NoThreadBeyond(threads); }));
    EXPECT_EQ(CODE_OF(ReadPictureSource(front.Url(good, L"b.bmp"))), S_OK);
}

}  // namespace
}  // namespace fixtara
