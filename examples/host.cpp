// host <photometric file> <folder>
// Loads the file into a product, says what it holds, and writes it to the folder in every form.
#include <fixtara.h>
#include <wrl/client.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using Microsoft::WRL::ComPtr;
using std::filesystem::path;

namespace {

using Text = std::unique_ptr<OLECHAR, decltype(&SysFreeString)>;

// As a temporary in a call's argument, the string lives until that call has returned and is then
// freed.
Text TextOf(const path& file) { return {SysAllocString(file.c_str()), SysFreeString}; }

// Takes a path so that wide strings and BSTRs convert to it as well. The copy is needed because
// u8string yields char8_t, which std::string does not accept as it is.
std::string Utf8(const path& text) {
    const std::u8string bytes = text.u8string();
    return {bytes.begin(), bytes.end()};
}

// Several codes share one sentence where the user can do no more about one than about another.
std::string Reason(HRESULT result) {
    switch (result) {
        case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): return "there is no such file";
        case E_INVALIDARG:
        case HRESULT_FROM_WIN32(ERROR_INVALID_DATA): return "it is not a photometric or product file";
        case E_FAIL:
        case HRESULT_FROM_WIN32(ERROR_BAD_FORMAT):
        case STG_E_FILENOTFOUND:
        case STG_E_DOCFILECORRUPT: return "it is damaged or incomplete";
        case HRESULT_FROM_WIN32(ERROR_INVALID_INDEX): return "it holds no luminaire";
        case REGDB_E_CLASSNOTREG: return "fixtara.dll is not registered";
        case E_ACCESSDENIED: return "access is denied";
        default:
            // The text takes 23 characters, at most 8 hex digits and the terminator, 32 in all.
            // The return copies it into a string before the buffer goes.
            char code[40];
            std::snprintf(code, sizeof code, "the library answered 0x%08lX", result);
            return code;
    }
}

// The defaults suit the plain getters, whose failures then read "Cannot read the product: ...".
// With a verb and a path it becomes "Cannot load lamp.ldt: there is no such file".
void Check(HRESULT result, const char* verb = "read", const path& what = "the product") {
    if (FAILED(result))
        throw std::runtime_error(std::string("Cannot ") + verb + ' ' + Utf8(what) + ": " + Reason(result));
}

template <class I>
ComPtr<I> As(IUnknown* object) {
    // A null object counts as one that lacks the interface, so it ends in the same exception
    // instead of a call through null.
    ComPtr<I> result;
    Check(object ? object->QueryInterface(IID_PPV_ARGS(&result)) : E_NOINTERFACE);
    return result;
}

ComPtr<IProduct> Load(const path& file) {
    ComPtr<IProduct> product;
    // An unregistered library shows up here, before the file is touched, though the message names
    // the file.
    Check(CoCreateInstance(__uuidof(Product), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&product)), "load", file);
    HRESULT loaded = product->LoadFile(TextOf(file).get());
    // A product XML file that does not parse reads as one that is not there.
    if (loaded == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) && std::filesystem::exists(file)) loaded = E_FAIL;
    // With E_FAIL put in above, Reason calls an existing file damaged instead of missing.
    Check(loaded, "load", file);
    return product;
}

// The first light emitting object of the first article, which a file of one luminaire becomes.
ComPtr<ILightEmittingObj7> FirstEmitter(IProduct* product, const path& file) {
    // Both pointers let go on return. The result holds a reference of its own, gained through
    // QueryInterface.
    ComPtr<IDataItem> item;
    ComPtr<ILightEmittingObj> emitter;
    Check(product->get_DataItem(0, &item), "read", file);
    Check(item->get_LightEmittingObj(0, &emitter), "read", file);
    return As<ILightEmittingObj7>(emitter.Get());
}

void Describe(IProduct* product, const path& file) {
    // Asks the emitter for its other interface. The temporary emitter pointer may go at once,
    // because the view counts its own reference.
    const auto view = As<IEulumdat>(FirstEmitter(product, file).Get());
    BSTR name = nullptr;
    double flux = 0, eta = 0, peak = 0;
    Check(product->get_ArticleName(0, &name));
    // Takes the string over before the next getters, any of which may throw through Check.
    const Text owner(name, SysFreeString);
    Check(view->get_TotalFlux(0, &flux));
    Check(view->get_Eta(&eta));
    Check(view->get_IMax(&peak));
    std::printf("Name                %s\nLamp flux           %.0f lm\n", Utf8(name).c_str(), flux);
    std::printf("Light output ratio  %.1f %%\nPeak intensity      %.1f cd/klm\n", eta, peak);
}

void SaveDiagram(ILightEmittingObj7* emitter, const path& file) {
    VARIANT bytes{};
    Check(emitter->GetLVKPictureAsSafearray(PF_PNG, 400, &bytes), "draw", file);
    std::ofstream out(file, std::ios::binary);
    // Writes straight from the array, so the variant is cleared only afterwards.
    out.write(static_cast<const char*>(bytes.parray->pvData), bytes.parray->rgsabound[0].cElements).flush();
    VariantClear(&bytes);
    // Turns the state of the stream into an HRESULT, so that a failed write is reported with the
    // file's name like any other failure.
    Check(out ? S_OK : STG_E_WRITEFAULT, "write", file);
}

void Run(const path& file, const path& folder) {
    const auto product = Load(file);
    const auto emitter = FirstEmitter(product.Get(), file);
    Describe(product.Get(), file);

    std::filesystem::create_directories(folder);
    // For lamp.ldt and the folder out, ".fxd" gives out/lamp.fxd. Only the last extension is
    // replaced.
    const auto named = [&](const char* extension) { return (folder / file.filename()).replace_extension(extension); };
    // FALSE asks for a copy, without making the new file the object's current one.
    Check(As<IPersistFile>(product.Get())->Save(named(".fxd").c_str(), FALSE), "write", named(".fxd"));
    Check(product->SaveXMLFile(TextOf(named(".xml")).get()), "write", named(".xml"));
    // The .ldt and the picture come from the one emitter, while the two files above hold the whole
    // product.
    Check(emitter->SaveFile(TextOf(named(".ldt")).get(), 0), "write", named(".ldt"));
    SaveDiagram(emitter.Get(), named(".png"));
    std::printf("\nWrote %s, .xml, .ldt and .png\n", Utf8(named(".fxd").generic_wstring()).c_str());

    // Loads into a new object, so the figures printed below come from the saved file and can be
    // compared with the first ones.
    const auto again = Load(named(".fxd"));
    std::printf("Loaded %s again:\n\n", Utf8(named(".fxd").filename()).c_str());
    Describe(again.Get(), named(".fxd"));
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
    int status = EXIT_FAILURE;
    try {
        // The count includes the program's own name.
        if (count != 3) throw std::runtime_error("Usage: host <photometric file> <folder>");
        Check(CoInitialize(nullptr), "start", "COM");
        Run(arguments[1], arguments[2]);
        status = EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
    }
    CoUninitialize();
    return status;
}
