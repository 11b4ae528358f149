// Winsock must come before the platform's other headers.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "foundation/source/picture_source_tls.h"

#include <schannel.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <span>
#include <utility>

#include "com/error.h"
#include "com/owners.h"
#include "foundation/source/dns_name.h"

namespace fixtara {
namespace {

// A record's header, the most that it may carry encrypted, and then some for its padding.
constexpr std::size_t kRecordHeader = 5;
constexpr std::size_t kLongestRecord = kRecordHeader + (std::size_t{1} << 14) + 2048 + 256;
// Calls of the handshake, and records in a row that bring no data: a server cannot keep a reading busy with either.
constexpr int kMostHandshakeRounds = 64;
constexpr int kMostEmptyRecords = 256;
constexpr std::size_t kReceivePiece = 16 << 10;

constexpr ULONG kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                  ISC_REQ_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM |
                                  ISC_REQ_MANUAL_CRED_VALIDATION;

[[noreturn]] void ThrowTransferFailure() { Throw(INET_E_DOWNLOAD_FAILURE); }

void FreeToken(void* token) { FreeContextBuffer(token); }
using ContextBuffer = Owner<void*, FreeToken>;
using Certificate = Owner<PCCERT_CONTEXT, CertFreeCertificateContext>;
using Chain = Owner<PCCERT_CHAIN_CONTEXT, CertFreeCertificateChain>;
using LocalBlock = Owner<HLOCAL, LocalFree>;

// Errors of a chain that say nothing against it: whether a certificate was revoked cannot be known when nothing is
// fetched to learn it. The chain engine is not asked to check revocation at all: its check asks a certificate's
// OCSP responder over the network even when told to use its cache only, on a wait of its own that no one can stop.
// A revocation that the chain reports all the same is refused.
constexpr DWORD kUnknowable = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;

const SecBuffer* FindBuffer(const SecBuffer* buffers, std::size_t count, ULONG type) {
    for (std::size_t i = 0; i < count; ++i) {
        if (buffers[i].BufferType == type) return &buffers[i];
    }
    return nullptr;
}

// The bytes of `host` as an IPv4 or IPv6 address, or none if it is a name.
std::vector<BYTE> AddressOf(const std::wstring& host) {
    IN6_ADDR six{};
    IN_ADDR four{};
    if (InetPtonW(AF_INET, host.c_str(), &four) == 1) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&four);
        return {bytes, bytes + sizeof four};
    }
    if (InetPtonW(AF_INET6, host.c_str(), &six) == 1) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&six);
        return {bytes, bytes + sizeof six};
    }
    return {};
}

// Whether the certificate names `host`: an address by its address entries alone, a name by its DNS entries, or by
// its subject's common name when it has no alternative names at all, as the platform's own clients take it.
bool NamesHost(const CERT_CONTEXT& certificate, const std::wstring& host) {
    const std::vector<BYTE> address = AddressOf(host);
    const CERT_INFO& info = *certificate.pCertInfo;
    const CERT_EXTENSION* names = CertFindExtension(szOID_SUBJECT_ALT_NAME2, info.cExtension, info.rgExtension);
    if (!names) {
        if (!address.empty()) return false;
        wchar_t common[256]{};
        CertGetNameStringW(&certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), common,
                           static_cast<DWORD>(std::size(common)));
        return common[0] != L'\0' && DnsNameMatches(common, host);
    }
    void* decoded = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, names->Value.pbData, names->Value.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded, &size))
        return false;
    const LocalBlock owner(decoded);
    const auto& list = *static_cast<const CERT_ALT_NAME_INFO*>(decoded);
    for (const CERT_ALT_NAME_ENTRY& entry : std::span(list.rgAltEntry, list.cAltEntry)) {
        if (address.empty() && entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME && entry.pwszDNSName &&
            DnsNameMatches(entry.pwszDNSName, host))
            return true;
        if (!address.empty() && entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS &&
            std::ranges::equal(std::span(entry.IPAddress.pbData, entry.IPAddress.cbData), address))
            return true;
    }
    return false;
}

}  // namespace

TlsSession::TlsSession(const std::wstring& host, SendBytes send, ReceiveBytes receive)
    : send_(std::move(send)), receive_(std::move(receive)) {
    SCHANNEL_CRED settings{};
    settings.dwVersion = SCHANNEL_CRED_VERSION;
    // The library checks the certificate itself, as a browser does, and offers none of its own.
    settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    std::wstring provider = UNISP_NAME_W;
    Require(AcquireCredentialsHandleW(nullptr, provider.data(), SECPKG_CRED_OUTBOUND, nullptr, &settings, nullptr,
                                      nullptr, &credentials_, nullptr) == SEC_E_OK,
            INET_E_DOWNLOAD_FAILURE);
    hasCredentials_ = true;
    Negotiate(host);
    CheckCertificate(host);
    SecPkgContext_StreamSizes sizes{};
    Require(
        QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes) == SEC_E_OK && sizes.cbMaximumMessage > 0,
        INET_E_DOWNLOAD_FAILURE);
    header_ = sizes.cbHeader;
    trailer_ = sizes.cbTrailer;
    largestMessage_ = sizes.cbMaximumMessage;
}

TlsSession::~TlsSession() {
    if (hasContext_) DeleteSecurityContext(&context_);
    if (hasCredentials_) FreeCredentialsHandle(&credentials_);
}

// Each call takes what has come and may give a token to send; what it leaves of the bytes is the start of the next.
void TlsSession::Negotiate(const std::wstring& host) {
    std::wstring target = host;
    for (int round = 0; round < kMostHandshakeRounds; ++round) {
        SecBuffer in[2] = {{static_cast<ULONG>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
                           {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inputs{SECBUFFER_VERSION, 2, in};
        SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
        SecBufferDesc outputs{SECBUFFER_VERSION, 1, out};
        ULONG attributes = 0;
        const SECURITY_STATUS status = InitializeSecurityContextW(
            &credentials_, hasContext_ ? &context_ : nullptr, target.data(), kContextRequest, 0, 0,
            hasContext_ ? &inputs : nullptr, 0, &context_, &outputs, &attributes, nullptr);
        const ContextBuffer token(out[0].pvBuffer);
        if (!hasContext_ && (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED)) hasContext_ = true;
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            Require(ReceiveMore(kLongestHandshake), INET_E_DOWNLOAD_FAILURE);
            continue;
        }
        Require(status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED, INET_E_DOWNLOAD_FAILURE);
        if (token && out[0].cbBuffer > 0) send_({static_cast<const char*>(token.Get()), out[0].cbBuffer});
        if (in[1].BufferType == SECBUFFER_EXTRA) {
            KeepExtra(in[1]);
        } else {
            incoming_.clear();
        }
        if (status == SEC_E_OK) return;
        if (incoming_.empty()) Require(ReceiveMore(kLongestHandshake), INET_E_DOWNLOAD_FAILURE);
    }
    ThrowTransferFailure();
}

// The certificate's chain must end in a root that the system trusts, for a server's use, with no error on its way, and
// the certificate must name the host; nothing is fetched from the network to build the chain. The SSL policy alone
// would pass a chain with a missing issuer or through a certificate that is no authority, and knows no address
// entries: the chain's own status is read as well, and the name is checked here.
void TlsSession::CheckCertificate(const std::wstring& host) const {
    PCCERT_CONTEXT remote = nullptr;
    auto context = context_;
    Require(QueryContextAttributesW(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &remote) == SEC_E_OK && remote,
            INET_E_DOWNLOAD_FAILURE);
    const Certificate certificate(remote);
    char serverUse[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR uses[] = {serverUse};
    CERT_CHAIN_PARA request{};
    request.cbSize = sizeof request;
    request.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    request.RequestedUsage.Usage.cUsageIdentifier = 1;
    request.RequestedUsage.Usage.rgpszUsageIdentifier = uses;
    PCCERT_CHAIN_CONTEXT built = nullptr;
    Require(CertGetCertificateChain(nullptr, remote, nullptr, remote->hCertStore, &request,
                                    CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &built) &&
                built,
            INET_E_DOWNLOAD_FAILURE);
    const Chain chain(built);
    Require((chain.Get()->TrustStatus.dwErrorStatus & ~kUnknowable) == 0, INET_E_DOWNLOAD_FAILURE);
    std::wstring name = host;
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA server{};
    server.cbSize = sizeof server;
    server.dwAuthType = AUTHTYPE_SERVER;
    server.fdwChecks = SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    server.pwszServerName = name.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &server;
    CERT_CHAIN_POLICY_STATUS verdict{};
    verdict.cbSize = sizeof verdict;
    Require(
        CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.Get(), &policy, &verdict) && verdict.dwError == 0,
        INET_E_DOWNLOAD_FAILURE);
    Require(NamesHost(*remote, host), INET_E_DOWNLOAD_FAILURE);
}

// False when the server has closed the connection; no more than `longest` bytes wait to be decrypted.
bool TlsSession::ReceiveMore(std::size_t longest) {
    Require(incoming_.size() < longest, INET_E_DOWNLOAD_FAILURE);
    const std::size_t had = incoming_.size();
    incoming_.resize((std::min)(longest, had + kReceivePiece));
    const std::size_t count = receive_(incoming_.data() + had, incoming_.size() - had);
    incoming_.resize(had + count);
    if (!hasContext_ || header_ == 0) {
        handshakeBytes_ += count;
        Require(handshakeBytes_ <= kLongestHandshake, INET_E_DOWNLOAD_FAILURE);
    }
    return count > 0;
}

void TlsSession::KeepExtra(const SecBuffer& extra) {
    const std::size_t kept = (std::min)(std::size_t{extra.cbBuffer}, incoming_.size());
    incoming_.erase(incoming_.begin(), incoming_.end() - static_cast<std::ptrdiff_t>(kept));
}

void TlsSession::Send(std::string_view bytes) {
    std::vector<char> record;
    while (!bytes.empty()) {
        const std::size_t size = (std::min)(bytes.size(), largestMessage_);
        record.assign(header_ + size + trailer_, '\0');
        std::copy_n(bytes.begin(), size, record.begin() + static_cast<std::ptrdiff_t>(header_));
        SecBuffer parts[4] = {{static_cast<ULONG>(header_), SECBUFFER_STREAM_HEADER, record.data()},
                              {static_cast<ULONG>(size), SECBUFFER_DATA, record.data() + header_},
                              {static_cast<ULONG>(trailer_), SECBUFFER_STREAM_TRAILER, record.data() + header_ + size},
                              {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc message{SECBUFFER_VERSION, 4, parts};
        Require(EncryptMessage(&context_, 0, &message, 0) == SEC_E_OK, INET_E_DOWNLOAD_FAILURE);
        send_({record.data(), std::size_t{parts[0].cbBuffer} + parts[1].cbBuffer + parts[2].cbBuffer});
        bytes.remove_prefix(size);
    }
}

// A record is decrypted once it has come whole. The server's notice that it closes, or its closing the connection
// between records, ends the session; a record cut short is a failed transfer. The platform's provider may answer the
// notice as a record that brings nothing, which the close then follows: a close after such a record ends the session
// by the notice too. Anyone on the way can close the connection after a record of data, but no one else can make a
// record.
std::size_t TlsSession::Receive(char* into, std::size_t size) {
    for (int empty = 0; taken_ == plain_.size(); ++empty) {
        if (ended_) return 0;
        Require(empty < kMostEmptyRecords, INET_E_DOWNLOAD_FAILURE);
        plain_.clear();
        taken_ = 0;
        while (incoming_.size() < kRecordHeader) {
            if (ReceiveMore(kLongestRecord)) continue;
            Require(incoming_.empty(), INET_E_DOWNLOAD_FAILURE);
            ended_ = true;
            endedByNotice_ = lastBroughtNothing_;
            return 0;
        }
        SecBuffer parts[4] = {{static_cast<ULONG>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc message{SECBUFFER_VERSION, 4, parts};
        const SECURITY_STATUS status = DecryptMessage(&context_, &message, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            Require(ReceiveMore(kLongestRecord), INET_E_DOWNLOAD_FAILURE);
            continue;
        }
        if (status == SEC_I_CONTEXT_EXPIRED) {
            ended_ = endedByNotice_ = true;
            return 0;
        }
        Require(status == SEC_E_OK || status == SEC_I_RENEGOTIATE, INET_E_DOWNLOAD_FAILURE);
        const SecBuffer* data = FindBuffer(parts, 4, SECBUFFER_DATA);
        lastBroughtNothing_ = !data || data->cbBuffer == 0;
        if (!lastBroughtNothing_) {
            const auto* start = static_cast<const char*>(data->pvBuffer);
            plain_.assign(start, start + data->cbBuffer);
            empty = -1;
        }
        if (const SecBuffer* extra = FindBuffer(parts, 4, SECBUFFER_EXTRA)) {
            KeepExtra(*extra);
        } else {
            incoming_.clear();
        }
        // Messages of the handshake after it, such as a ticket for a later session, go back to the handshake.
        if (status == SEC_I_RENEGOTIATE) Negotiate(L"");
    }
    const std::size_t count = (std::min)(size, plain_.size() - taken_);
    std::copy_n(plain_.begin() + static_cast<std::ptrdiff_t>(taken_), count, into);
    taken_ += count;
    return count;
}

}  // namespace fixtara
