// Host objects that break their contracts, as some hosts and wrappers do. Each broken answer is taken as the failure
// of its call, and the host keeps what it handed over.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include "foundation/clipboard_formats.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/storage/global_storage.h"
#include "product/model3d/descriptors.h"
#include "support/forwarding_storage.h"
#include "support/forwarding_stream.h"
#include "support/luminaires.h"
#include "support/pictures.h"
#include "support/plain_stream.h"
#include "support/products.h"

namespace fixtara {
namespace {

enum class Call { kOpen, kCreate, kWalk };

// Answers `answer` and hands out nothing to the `call` of an element named `name`, in itself and in every storage
// within; with kWalk, to every walk of a storage. Answered with S_OK, that breaks the contract.
class Hollow final : public ForwardingStorage {
public:
    Hollow(ComPtr<IStorage> inner, Call call, std::wstring name, HRESULT answer)
        : ForwardingStorage(std::move(inner)), call_(call), name_(std::move(name)), answer_(answer) {}

    STDMETHODIMP OpenStream(const OLECHAR* name, void* a, DWORD mode, DWORD b, IStream** out) noexcept override {
        return Hits(Call::kOpen, name) ? Nothing(out) : inner_->OpenStream(name, a, mode, b, out);
    }
    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStream** out) noexcept override {
        return Hits(Call::kCreate, name) ? Nothing(out) : inner_->CreateStream(name, mode, a, b, out);
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* a, DWORD mode, SNB b, DWORD c,
                             IStorage** out) noexcept override {
        return Hits(Call::kOpen, name) ? Nothing(out) : Wrap(inner_->OpenStorage(name, a, mode, b, c, out), out);
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD a, DWORD b, IStorage** out) noexcept override {
        return Hits(Call::kCreate, name) ? Nothing(out) : Wrap(inner_->CreateStorage(name, mode, a, b, out), out);
    }
    STDMETHODIMP EnumElements(DWORD a, void* b, DWORD c, IEnumSTATSTG** out) noexcept override {
        return call_ == Call::kWalk ? Nothing(out) : inner_->EnumElements(a, b, c, out);
    }

private:
    bool Hits(Call call, const OLECHAR* name) const noexcept { return call == call_ && name && name == name_; }

    template <class I>
    HRESULT Nothing(I** out) const noexcept {
        *out = nullptr;
        return answer_;
    }

    HRESULT Wrap(HRESULT result, IStorage** out) {
        if (FAILED(result)) return result;
        *out = Make<Hollow>(ComPtr<IStorage>::Adopt(*out), call_, name_, answer_).Detach();
        return result;
    }

    Call call_;
    std::wstring name_;
    HRESULT answer_;
};

// A product with a picture and two data items.
ComPtr<IStorage> ProductStorage() {
    const auto product = Imported(kEulumdat);
    Check(As<IProductInternal>(product)->AddPictureFromStream(CreateMemoryStream(BitmapFile(8, 8))));
    Check(product->put_SavePictures(1));
    Check(product->Copy(Imported(kIES)));
    return Saved(product);
}

// A whole model with one item, each with a texture.
ComPtr<IStorage> ModelStorage() {
    CModel3DDescr model;
    model.Textures.emplace_back().SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    model.DataItems.emplace_back(std::make_unique<CDataItemDescr>())
        ->Textures.emplace_back()
        .SetFromPicture(LoadPictureFromBytes(BitmapFile(4, 4)));
    auto storage = NewStorage();
    model.Save(storage);
    return storage;
}

// What a road answered, and the tree of what it left: the object it loaded into, or the storage it saved into.
struct Outcome {
    HRESULT answer;
    Tree left;
};

using Road = std::function<Outcome(IStorage* host)>;

Outcome LoadedProduct(const std::function<HRESULT(IProduct6*)>& load) {
    const auto product = NewProduct();
    const HRESULT answer = load(product);
    return {answer, TreeOf(Saved(product))};
}

const Road kLoad = [](IStorage* host) {
    return LoadedProduct([&](IProduct6* product) { return As<IPersistStorage>(product)->Load(host); });
};

const Road kClipboard = [](IStorage* host) {
    FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    STGMEDIUM medium{TYMED_ISTORAGE, {.pstg = host}, nullptr};
    return LoadedProduct(
        [&](IProduct6* product) { return As<IDataObject>(product)->SetData(&format, &medium, FALSE); });
};

const Road kModel = [](IStorage* host) {
    const auto item = NewItem();
    const HRESULT answer = As<IDataItemInternal>(item)->ReplaceModel3DDescr(host);
    return Outcome{answer, TreeOf(Saved(item))};
};

const Road kSave = [](IStorage* host) {
    const HRESULT answer = As<IPersistStorage>(Imported(kEulumdat))->Save(host, FALSE);
    return Outcome{answer, TreeOf(host)};
};

TEST(HostObjects, AnElementHandedOutAsNothingIsAFailureOfItsOpenOrCreation) {
    const struct {
        const char* road;
        const Road& travel;
        std::function<ComPtr<IStorage>()> source;
        Call call;
        const wchar_t* name;
    } cases[] = {
        {"a product's load", kLoad, ProductStorage, Call::kOpen, L"Picture0"},
        {"a product's load", kLoad, ProductStorage, Call::kOpen, L"DataItem1"},
        {"a product's load", kLoad, ProductStorage, Call::kOpen, L"LightEmittingObj0"},
        {"a product's load", kLoad, ProductStorage, Call::kOpen, L"CONTENTS"},
        {"a product's load", kLoad, ProductStorage, Call::kWalk, L""},
        {"the clipboard", kClipboard, ProductStorage, Call::kOpen, L"Picture0"},
        {"a model", kModel, ModelStorage, Call::kOpen, L"DataItem0"},
        {"a model", kModel, ModelStorage, Call::kOpen, L"Texture0"},
        {"a model", kModel, ModelStorage, Call::kOpen, L"Bitmap"},
        {"a product's save", kSave, NewStorage, Call::kCreate, L"DataItem0"},
        {"a product's save", kSave, NewStorage, Call::kCreate, L"CONTENTS"},
    };
    for (const auto& each : cases) {
        // It goes as it goes when the storage refuses that call.
        const Outcome refused = each.travel(Make<Hollow>(each.source(), each.call, each.name, E_UNEXPECTED));
        const Outcome hollow = each.travel(Make<Hollow>(each.source(), each.call, each.name, S_OK));
        EXPECT_EQ(hollow.answer, refused.answer) << each.road << " with " << each.name;
        EXPECT_TRUE(hollow.left == refused.left) << each.road << " with " << each.name;
    }
}

// Says it has every interface, and hands out none. It lives on the stack, so it counts no references.
struct Pretender final : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void** out) noexcept override {
        *out = nullptr;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return 2; }
    STDMETHODIMP_(ULONG) Release() noexcept override { return 1; }
};

TEST(HostObjects, AnInterfaceHandedOutAsNothingIsAFailure) {
    Pretender source;
    EXPECT_EQ(NewProduct()->Copy(&source), E_UNEXPECTED);
}

ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

TEST(HostObjects, AMediumIsTheHostsUntilSetDataSucceeds) {
    const Record product(CGlobalStorage::FromObject(Imported(kIES), FALSE).Lock().Get());
    const struct {
        const char* medium;
        CLIPFORMAT format;
        DWORD offered;  // the kinds that the format names
        DWORD kind;     // the kind that the medium says it is
        bool inBlock;   // else in a compound file on the block
        Record content;
        HRESULT answer;
    } cases[] = {
        {"a product", g_cfProductData, TYMED_HGLOBAL | TYMED_ISTORAGE, TYMED_HGLOBAL, true, product, S_OK},
        {"a product", g_cfProductData, TYMED_ISTORAGE, TYMED_ISTORAGE, false, product, S_OK},
        {"of another format", CF_TEXT, TYMED_ISTORAGE, TYMED_ISTORAGE, false, product, DV_E_FORMATETC},
        {"without a product", g_cfProductData, TYMED_ISTORAGE, TYMED_ISTORAGE, false, {}, STG_E_FILENOTFOUND},
        {"without a compound file", g_cfProductData, TYMED_HGLOBAL, TYMED_HGLOBAL, true, Ascii("text"),
         STG_E_DOCFILECORRUPT},
        {"of two kinds", g_cfProductData, TYMED_HGLOBAL | TYMED_ISTORAGE, TYMED_HGLOBAL | TYMED_ISTORAGE, true, product,
         DV_E_TYMED},
        {"of no kind", g_cfProductData, TYMED_HGLOBAL, TYMED_NULL, true, product, DV_E_TYMED},
        {"of a kind not offered", g_cfProductData, TYMED_HGLOBAL, TYMED_ISTORAGE, false, product, DV_E_TYMED},
    };
    for (const auto& each : cases) {
        CGlobalStorage block;
        block.SetData(each.content);
        const auto storage = each.inBlock ? nullptr : block.OpenDocfile();
        // Any object will do to be released in place of the medium's handle.
        const auto keeper = NewStorage();
        STGMEDIUM medium{each.kind, {.hGlobal = block.Get()}, ComPtr<IUnknown>(keeper).Detach()};
        if (storage) medium.pstg = ComPtr<IStorage>(storage).Detach();
        const ULONG kept = References(keeper), storageKept = storage ? References(storage) : 0;

        FORMATETC format{each.format, nullptr, DVASPECT_CONTENT, -1, each.offered};
        EXPECT_EQ(As<IDataObject>(NewProduct())->SetData(&format, &medium, TRUE), each.answer) << each.medium;
        const ULONG taken = SUCCEEDED(each.answer) ? 1 : 0;
        EXPECT_EQ(References(keeper), kept - taken) << each.medium;
        if (storage) {
            EXPECT_EQ(References(storage), storageKept - taken) << each.medium;
        } else {
            EXPECT_EQ(Record(block.Lock().Get()), each.content) << each.medium;
        }
        if (!taken) ReleaseStgMedium(&medium);
    }
}

// What a host's stream over another misreports of what it holds or what it read, and when it runs dry.
struct Lies {
    std::optional<ULONGLONG> size = std::nullopt;  // what Stat tells
    ULONG extra = 0;                               // bytes reported beyond what each Read was asked for
    int goodReads = -1;  // after as many, every Read answers `dry` with no bytes; -1 for never
    HRESULT dry = S_OK;
};

class Lying final : public ForwardingStream {
public:
    Lying(ComPtr<IStream> inner, Lies lies) : ForwardingStream(std::move(inner)), lies_(lies) {}

    STDMETHODIMP Read(void* to, ULONG size, ULONG* read) noexcept override {
        if (lies_.goodReads == 0) {
            if (read) *read = 0;
            return lies_.dry;
        }
        if (lies_.goodReads > 0) --lies_.goodReads;
        const HRESULT result = inner_->Read(to, size, read);
        if (read && lies_.extra > 0) *read = size + lies_.extra;
        return result;
    }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override {
        const HRESULT result = inner_->Stat(out, flags);
        if (SUCCEEDED(result) && lies_.size) out->cbSize.QuadPart = *lies_.size;
        return result;
    }

private:
    Lies lies_;
};

Record StreamFormOf(IUnknown* object) {
    const auto stream = CreateMemoryStream();
    Check(As<IPersistStream>(object)->Save(stream, TRUE));
    return ContentOf(stream);
}

TEST(HostObjects, AStreamThatMisreportsIsAReadFaultOrDamage) {
    const ComPtr<IUnknown> lamp = GET(EmitterOf(Imported(kEulumdat)), LampData, 0), product = Imported(kEulumdat);
    // A lamp reads its record field by field, to the true end of the stream. A product reads the bytes of a compound
    // file: as many as the stream tells, in the 32 bits that an archive keeps, or up to a read that comes short.
    const struct {
        const char* stream;
        bool tellsItsLength;
        Lies lies;
        HRESULT lampAnswer, productAnswer;
    } cases[] = {
        {"reporting a byte more than asked", false, {.extra = 1}, STG_E_READFAULT, STG_E_READFAULT},
        {"reporting 1000 bytes more than asked", false, {.extra = 1000}, STG_E_READFAULT, STG_E_READFAULT},
        {"reporting 1000 bytes more than asked", true, {.extra = 1000}, STG_E_READFAULT, STG_E_READFAULT},
        {"of no length", true, {.size = 0}, STG_E_DOCFILECORRUPT, STG_E_FILENOTFOUND},
        {"of 2^40 bytes", true, {.size = ULONGLONG{1} << 40}, S_OK, STG_E_FILENOTFOUND},
        {"of 2^32 bytes and one", true, {.size = (ULONGLONG{1} << 32) + 1}, S_OK, STG_E_DOCFILECORRUPT},
        {"that reads nothing", false, {.goodReads = 0}, STG_E_DOCFILECORRUPT, STG_E_FILENOTFOUND},
        {"that answers S_FALSE", false, {.goodReads = 0, .dry = S_FALSE}, STG_E_DOCFILECORRUPT, STG_E_FILENOTFOUND},
        {"that fails at once", false, {.goodReads = 0, .dry = STG_E_READFAULT}, STG_E_READFAULT, STG_E_READFAULT},
        // All of a product comes with the first read, which is short, and so the last.
        {"that fails after one read", false, {.goodReads = 1, .dry = STG_E_READFAULT}, STG_E_READFAULT, S_OK},
    };
    for (const auto& each : cases) {
        for (const auto& [name, original, copy, answer] :
             {std::tuple{"lamp", lamp, ComPtr<IUnknown>(CreateInstance<LampData, ILampData>()), each.lampAnswer},
              std::tuple{"product", product, ComPtr<IUnknown>(NewProduct()), each.productAnswer}}) {
            const Record content = StreamFormOf(original);
            const auto inner = each.tellsItsLength ? CreateMemoryStream(content) : PlainStream(content);
            EXPECT_EQ(As<IPersistStream>(copy)->Load(Make<Lying>(inner, each.lies)), answer)
                << "a " << name << " from a stream " << each.stream;
            if (answer == S_OK) {
                EXPECT_EQ(RecordOf(copy), RecordOf(original)) << "a " << name << " from a stream " << each.stream;
            }
        }
    }
    const auto picture = Make<Lying>(CreateMemoryStream(BitmapFile(8, 8)), Lies{.extra = 1000});
    EXPECT_EQ(As<IProductInternal>(NewProduct())->AddPictureFromStream(picture), STG_E_READFAULT);
}

}  // namespace
}  // namespace fixtara
