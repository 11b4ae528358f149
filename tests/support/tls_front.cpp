// Winsock must come before the platform's other headers.
#include <winsock2.h>

#include "support/tls_front.h"

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <sstream>

#include "support/source_server.h"

namespace fixtara {
namespace {

// The front is a program of the machine's own, which Wine starts as it is, and to which a path is the machine's own.
constexpr wchar_t kLauncher[] = L"Z:\\usr\\bin\\env";
// An emulated machine starts Python slowly.
constexpr int kStartingSeconds = 180;

// Widens char by char, which is right for ASCII only.
std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }

// The user's roots are kept in the registry, a key for each named by its SHA-1 thumbprint. Wine answers a deletion
// from the store as done but keeps the key, so the key goes too: else every run would leave its roots behind.
void DeleteRootKey(PCCERT_CONTEXT certificate) {
    BYTE hash[20];
    DWORD size = sizeof hash;
    if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size)) return;
    std::wstring key = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
    for (DWORD i = 0; i < size; ++i) {
        constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
        // The high half of the byte comes first, so 0xA7 gives "A7" and the 20 bytes give 40
        // digits.
        key += {kDigits[hash[i] >> 4], kDigits[hash[i] & 0xF]};
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

// Adds the roots to the user's store or takes them out again. Bytes that do not parse as a
// certificate are passed over, and adding replaces an equal one that is already there.
void ForEachRoot(const std::vector<std::vector<BYTE>>& roots, bool add) {
    HCERTSTORE store = CertOpenSystemStoreW(0, L"Root");
    ASSERT_NE(store, nullptr);
    for (const auto& root : roots) {
        PCCERT_CONTEXT certificate =
            CertCreateCertificateContext(X509_ASN_ENCODING, root.data(), static_cast<DWORD>(root.size()));
        if (!certificate) continue;
        if (add) {
            EXPECT_TRUE(CertAddCertificateContextToStore(store, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
        } else if (PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                                     certificate, nullptr)) {
            // Deleting frees `found` even when it fails, so only `certificate` is left to free.
            CertDeleteCertificateFromStore(found);
            DeleteRootKey(certificate);
        }
        CertFreeCertificateContext(certificate);
    }
    CertCloseStore(store, 0);
}

// What the front tells on its connection, up to an empty line or a silence of the time that it may take to start.
std::vector<std::string> LinesFrom(SOCKET connection) {
    std::string text;
    // The text may come in pieces, so the blank line is sought in all that has come so far. The
    // wait starts anew for each piece and thus limits a silence, not the whole.
    while (text.find("\n\n") == std::string::npos) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(connection, &set);
        timeval wait{kStartingSeconds, 0};
        char piece[4096];
        if (select(0, &set, nullptr, nullptr, &wait) != 1) break;
        const int count = recv(connection, piece, sizeof piece, 0);
        if (count <= 0) break;
        text.append(piece, static_cast<std::size_t>(count));
    }
    std::vector<std::string> result;
    // If no blank line came, npos takes the whole text, and the lines received so far are
    // returned.
    std::istringstream stream(text.substr(0, text.find("\n\n")));
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

}  // namespace

const TlsFront& TlsFront::Get() {
    // A local static is built once, even if threads race for it, and destroyed at the program's
    // normal exit, which takes the roots out of the store.
    static const TlsFront front;
    return front;
}

// Listens on a port of the system's choice, starts the front with that port as its argument, and
// waits for it to connect back. The front then tells its own ports on the first line and a root
// certificate in Base64 on each line after it. The roots are added to the store last, once all are
// decoded.
TlsFront::TlsFront() {
    WSADATA version;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &version), 0);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(listener, 1), 0);
    EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);

    std::wstring command = std::wstring(kLauncher) + L" python3 " + Wide(FIXTARA_TEST_SUPPORT) + L"/tls_front.py " +
                           std::to_wstring(ntohs(address.sin_port));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    EXPECT_TRUE(CreateProcessW(kLauncher, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                               &startup, &process));
    // Closing the handles does not end the process.
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);

    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    timeval wait{kStartingSeconds, 0};
    // If the front never connects, `control_` stays invalid, select fails on it in LinesFrom, and
    // no lines come back.
    if (select(0, &set, nullptr, nullptr, &wait) == 1) control_ = accept(listener, nullptr, nullptr);
    closesocket(listener);
    const std::vector<std::string> lines = LinesFrom(control_);
    EXPECT_GE(lines.size(), 2u) << "the TLS front needs python3 and openssl";
    if (lines.empty()) return;
    std::istringstream ports(lines[0]);
    for (unsigned port = 0; ports >> port;) ports_.push_back(port);
    // With 12 certificates there are 14 ports: 0 to 11 in the order of the enum, 12 for Proxy and
    // 13 for LyingProxy.
    EXPECT_EQ(ports_.size(), kCertificates + 2);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        DWORD length = 0;
        // The first call, without a buffer, only asks for the length that the second one fills.
        EXPECT_TRUE(CryptStringToBinaryA(lines[i].c_str(), 0, CRYPT_STRING_BASE64, nullptr, &length, nullptr, nullptr));
        std::vector<BYTE> der(length);
        EXPECT_TRUE(
            CryptStringToBinaryA(lines[i].c_str(), 0, CRYPT_STRING_BASE64, der.data(), &length, nullptr, nullptr));
        roots_.push_back(std::move(der));
    }
    ForEachRoot(roots_, true);
}

TlsFront::~TlsFront() {
    ForEachRoot(roots_, false);
    if (control_ != INVALID_SOCKET) closesocket(control_);
    WSACleanup();
}

std::wstring TlsFront::Proxy() const {
    // Port 1 stands in when the front told too few ports, which keeps the index within the vector.
    return L"127.0.0.1:" + std::to_wstring(ports_.size() > kCertificates ? ports_[kCertificates] : 1);
}

std::wstring TlsFront::LyingProxy() const {
    return L"127.0.0.1:" + std::to_wstring(ports_.size() > kCertificates + 1 ? ports_[kCertificates + 1] : 1);
}

std::wstring TlsFront::Url(const SourceServer& server, std::wstring_view path, Certificate certificate,
                           bool cut) const {
    const auto which = static_cast<std::size_t>(certificate);
    const unsigned port = which < ports_.size() ? ports_[which] : 1;
    const std::wstring plain = server.Url();
    return L"https://127.0.0.1:" + std::to_wstring(port) + (cut ? L"/cut/" : L"/to/") +
           plain.substr(plain.rfind(L':') + 1) + L"/" + std::wstring(path);
}

}  // namespace fixtara
