#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "support/products.h"
#include "support/silent_pipe.h"

namespace fixtara {
namespace {

using namespace std::chrono_literals;

// Each road that reads what a path names, with the object that takes it.
struct Road {
    const char* name;
    std::function<HRESULT(BSTR path)> call;
};

std::vector<Road> RoadsThatRead() {
    const auto product = NewProduct();
    const auto item = NewItem();
    const auto emitter = CreateInstance<LightEmittingObj, ILightEmittingObj>();
    const auto photometry = CreateInstance<PhotometricObj, IPhotometricObj>();
    const auto lamp = CreateInstance<LampData, ILampData5>();
    const auto filters = CreateInstance<FilterController, IFilterController>();
    const auto filter = CreateInstance<FilterObj, IFilterObj>();
    return {
        {"Product.LoadFile", [=](BSTR path) { return product->LoadFile(path); }},
        {"Product.LoadModel3D", [=](BSTR path) { return product->LoadModel3D(path); }},
        {"Product.LoadXMLFile", [=](BSTR path) { return product->LoadXMLFile(path); }},
        {"Product.AddPicture", [=](BSTR path) { return product->AddPicture(path, 1); }},
        {"Product.AddUserPicture", [=](BSTR path) { return product->AddUserPicture(path); }},
        {"IPersistFile.Load", [=](BSTR path) { return As<IPersistFile>(product)->Load(path, STGM_READ); }},
        {"DataItem.LoadFile", [=](BSTR path) { return item->LoadFile(path); }},
        {"DataItem.LoadModel3D", [=](BSTR path) { return item->LoadModel3D(path); }},
        {"DataItem.LoadXMLFile", [=](BSTR path) { return item->LoadXMLFile(path); }},
        {"LightEmittingObj.LoadFile", [=](BSTR path) { return emitter->LoadFile(path); }},
        {"PhotometricObj.LoadFile", [=](BSTR path) { return photometry->LoadFile(path); }},
        {"PhotometricObj.LoadXMLFile", [=](BSTR path) { return photometry->LoadXMLFile(path); }},
        {"LampData.AddPicture", [=](BSTR path) { return lamp->AddPicture(path); }},
        {"FilterController.LoadXMLFile", [=](BSTR path) { return filters->LoadXMLFile(path); }},
        {"FilterObj.SetPicture", [=](BSTR path) { return filter->SetPicture(path); }},
    };
}

std::wstring FileUrl(const std::wstring& path) {
    constexpr DWORD kLongestUrl = 2084;
    std::wstring url(kLongestUrl, L'\0');
    DWORD length = kLongestUrl;
    Check(UrlCreateFromPathW(path.c_str(), url.data(), &length, 0));
    url.resize(length);
    return url;
}

// The first read of a serial port waits for ever where the machine has one, and so does that of a pipe that never
// writes, until its other end goes; and opening a pipe connects to its server. A pipe, a device and a folder, in
// every spelling that reaches them, by path or by file URL, are each refused at once, as a file that is not there,
// and no pipe sees a client.
TEST(DevicePaths, EveryRoadThatReadsRefusesAllButFilesAtOnce) {
    constexpr auto kPipeLimit = 3s;
    const ScratchFolder folder;
    const std::wstring folderPath(folder.Path(L"folder.xml").View()), missing(folder.Path(L"missing.xml").View());
    CreateDirectoryW(folderPath.c_str(), nullptr);
    for (const Road& road : RoadsThatRead()) {
        const SilentPipe pipe(kPipeLimit);
        const std::wstring name = pipe.Name();
        const std::pair<std::wstring, std::wstring> shapes[] = {
            {pipe.Path(), missing},
            {L"\\\\?\\pipe\\" + name, missing},
            {L"//./pipe/" + name, missing},
            {L"file://./pipe/" + name, FileUrl(missing)},
            {L"\\\\127.0.0.1\\pipe\\" + name, missing},
            {L"\\\\?\\UNC\\127.0.0.1\\pipe\\" + name, missing},
            {L"\\\\?\\GLOBALROOT\\Device\\NamedPipe\\" + name, missing},
            {L"COM1", missing},
            {L"\\\\.\\COM1", missing},
            {L"NUL", missing},
            {std::wstring(folder.Path(L"nul.txt").View()), missing},
            {folderPath, missing},
            {FileUrl(folderPath), FileUrl(missing)}};
        for (const auto& [path, absent] : shapes) {
            SCOPED_TRACE(testing::Message() << road.name << " " << std::string(path.begin(), path.end()));
            const HRESULT refusal = road.call(Bstr(absent).Get());
            EXPECT_TRUE(FAILED(refusal));
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(road.call(Bstr(path).Get()), refusal);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
            EXPECT_FALSE(pipe.HasClient());
        }
    }
}

// A picture's source in a product's XML is read as the load begins: one that names a pipe, in any spelling, is
// answered at once as a file that is not there, and its server sees no client.
TEST(DevicePaths, APictureSourceThatNamesAPipeIsNotOpened) {
    const SilentPipe pipe(3s);
    const std::wstring name = pipe.Name();
    for (const std::wstring& source : {pipe.Path(), L"file://./pipe/" + name, L"\\\\?\\pipe\\" + name}) {
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        const auto start = std::chrono::steady_clock::now();
        const auto product = ParseXML(L"<Product SavePictures='1'><Image PictureSource='" + source + L"'/></Product>")
                                 .ImportChild<Product, IProduct6>();
        ComPtr<IPicture> picture;
        EXPECT_EQ(product->get_Picture(0, &picture), INET_E_RESOURCE_NOT_FOUND);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_FALSE(pipe.HasClient());
    }
}

// A file that is there but that another keeps from being read is answered as the platform answers the open, never as
// a file that is not there: a host that took it for gone might write a new one in its place. Pictures are read by the
// platform's loader, which answers any file that it cannot open as one that is not there.
TEST(DevicePaths, AFileThatAnotherHoldsIsNotAnsweredAsMissing) {
    const ScratchFolder folder;
    const std::wstring held(folder.Path(L"held.ldt").View()), missing(folder.Path(L"missing.ldt").View());
    const FileHandle holder(
        CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(holder.Get(), INVALID_HANDLE_VALUE);
    for (const Road& road : RoadsThatRead()) {
        if (std::string_view(road.name).find("Picture") != std::string_view::npos) continue;
        SCOPED_TRACE(road.name);
        const HRESULT answer = road.call(Bstr(held).Get());
        EXPECT_TRUE(FAILED(answer));
        EXPECT_NE(answer, road.call(Bstr(missing).Get()));
    }
}

}  // namespace
}  // namespace fixtara
