#include <gtest/gtest.h>

#include "com/class_factory.h"
#include "com/property.h"
#include "foundation/checksum/crc32.h"
#include "foundation/clipboard_formats.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/storage/persistence.h"
#include "foundation/text/strings.h"
#include "support/luminaires.h"
#include "support/pictures.h"
#include "support/products.h"
#include "support/source_server.h"
#include "support/user_item.h"

namespace fixtara {
namespace {

const Record kStart = Record().I32(RP_FLOOR, MT_PENDANT, 99, -2, LT_EXTERIOR).Str(L"maker").I32(1031, 49, 0);
const Record kFirstPart = Record()
                              .I32(1, MT_PENDANT)
                              .F64(0.5)
                              .I32(3, 1)
                              .U16(1031)
                              .Str(L"about", L"family", L"range", L"order", L"no", L"name", L"extra");
const Record kSecondPart = Record()
                               .F64(9.5)
                               .Str(L"EUR")
                               .I32(1, MT_PENDANT)
                               .F64(2.5)
                               .I32(1)
                               .Str(L"IP")
                               .I32(1)
                               .U16(1031)
                               .Str(L"Schutzart", L"65")
                               .I32(1)
                               .U16(1031)
                               .Str(L"buy");
const Record kUpTo5 = Record(kStart).U8(0).Add(kFirstPart).Add(kSecondPart);
const Record kWhole = Record(kUpTo5).U8(1);

ComPtr<IProduct6> WithRecord(int minor, const Record& record) {
    const auto storage = StorageWith(__uuidof(Product), minor, record);
    SaveObjectToSubStorage(storage, NewItem(), L"DataItem0", FALSE);
    return CreateObjectFromStorage<IProduct6>(storage);
}

ComPtr<IProduct6> FromXML(const std::wstring& content) {
    return ParseXML(L"<Product SavePictures='5'>" + content + L"</Product>").ImportChild<Product, IProduct6>();
}

// A script's GetUserProperty with its two variables passed by reference, and the language as a script's long.
HRESULT GetUserPropertyInto(IUnknown* owner, std::wstring_view name, long language, Variant& displayName,
                            Variant& value) {
    const auto dispatch = As<IDispatch>(owner);
    wchar_t method[] = L"GetUserProperty";
    LPOLESTR names = method;
    DISPID id = DISPID_UNKNOWN;
    Check(dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_INVARIANT, &id));
    const Variant byName(name), inLanguage(language);
    VARIANT arguments[4]{{}, {}, inLanguage, byName};  // In reverse order; the last two stay with their owners.
    for (auto [argument, variable] : {std::pair{&arguments[0], &value}, {&arguments[1], &displayName}}) {
        argument->vt = VT_BYREF | VT_VARIANT;
        argument->pvarVal = variable;
    }
    DISPPARAMS parameters{arguments, nullptr, 4, 0};
    Variant result;
    return dispatch->Invoke(id, IID_NULL, LOCALE_INVARIANT, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr);
}

TEST(Product, ItsRecordItsPropertiesAndItsElementAgree) {
    const auto product = WithRecord(10, kWhole);
    EXPECT_EQ(RecordOf(product), kWhole);
    ExpectSettable(
        product,
        L"MountingType=16|ReferencePlane=1|TimeStamp=99|ArticleID=-2|Type=2|Manufacturer=maker|Language=1031|Country="
        L"49|"
        L"SavePictures=0|DefaultDistance(16)=0.5|Description(1031)=about|Family(1031)=family|Assortment(1031)=range|"
        L"OrderNo(1031)=order|ArticleNo(1031)=no|ArticleName(1031)=name|ExtraRef(1031)=extra|GrossPrice=9.5|Currency="
        L"EUR|"
        L"DefaultMountingHeight(16)=2.5|AdvertisementText(1031)=buy");
    ExpectProperties(product, L"FormatIDString(0)=maker no name|UniqueID=maker fffffffe|AvailableLanguages=1031");

    long checksum = 0;
    As<IFXDInit>(product)->UpdateChecksum(&checksum);
    EXPECT_EQ(checksum, long(CalcCRC32(kWhole)));
    const auto storage = Saved(product);
    EXPECT_EQ(ElementsOf(storage), L"Checksum CONTENTS TLibAttr DataItem0 VersionInfo ");
    EXPECT_EQ(StreamIn(storage, L"Checksum"), Record().I32(checksum));
    const Record library = StreamIn(storage, L"TLibAttr");
    ASSERT_EQ(library.size(), 32u);
    EXPECT_EQ(Record(Bytes(library).first(4)).Add(Bytes(library).subspan(24, 4)), Hex("D2 49 C2 C0 01 00 00 00"));

    const XMLNode element = ElementOf(product);
    EXPECT_EQ(XMLOf(element),
              L"<Product SavePictures='0' ReferencePlane='2' MountingType='16' TimeStamp='99' ArticleID='-2' Type='2' "
              L"Manufacturer='maker' "
              L"Language='1031' Country='49' GrossPrice='9.500' Currency='EUR' UseAdvancedJointMode='-1' "
              L"CreatorFlag='3' Checksum='" +
                  std::to_wstring(checksum) +
                  L"'><Text><de Description='about' Family='family' Assortment='range' OrderNo='order' ArticleNo='no' "
                  L"ArticleName='name' "
                  L"ExtraRef='extra' AdvertisementText='buy'/></Text><MountingTypes><Pendant DefaultDistance='0.500' "
                  L"DefaultMountingHeight='2.500'/>"
                  L"</MountingTypes><UserProperties><IP><de DisplayName='Schutzart' Value='65'/></IP></UserProperties>"
                  L"<DefaultDistance><MT00000010>0.500</MT00000010></DefaultDistance>" +
                  XMLOf(ElementOf(ItemOf(product))) + L"<UserPictures/>" + VersionElement(10) + L"</Product>");
    const auto copy = element.ImportChild<Product, IProduct>();
    EXPECT_EQ(RecordOf(copy), kWhole);
    EXPECT_EQ(GET(As<IFXDInit>(copy), Checksum), checksum);
}

TEST(Product, ReadsOldRecords) {
    ExpectProperties(WithRecord(0, Record(kStart).U8(0).Add(kFirstPart)),
                     L"ExtraRef(0)=extra|GrossPrice=0|FXDVersion=65546");
    ExpectProperties(WithRecord(9, kWhole), L"AdvertisementText(0)=buy|UseAdvancedJointMode=0|FXDVersion=65545");
    ExpectProperties(WithRecord(10, kUpTo5), L"UseAdvancedJointMode=0");
    EXPECT_EQ(RecordOf(WithRecord(10, Record(kStart).U8(1).Add(kFirstPart).I32(3).U8(1, 2, 3).Add(kSecondPart).U8(1))),
              kWhole);
    EXPECT_EQ(CODE_OF(Loaded<Product, IProduct>(10, kWhole)), STG_E_DOCFILECORRUPT) << "without a data item";
}

TEST(Product, ChecksAndDerivesItsValues) {
    const auto product = NewProduct();
    ExpectProperties(product,
                     L"Type=3|TimeStamp=536871169|Language=2057|SavePictures=1|DefaultDistance(3)=0|"
                     L"DefaultMountingHeight(8)=1.8|FormatIDString(0)=  ");
    for (const wchar_t* bad : {L"MountingType=4096", L"ReferencePlane=16", L"Currency=EU", L"Currency=EURO",
                               L"DefaultDistance(3)=1", L"DefaultMountingHeight(4096)=1"}) {
        EXPECT_EQ(SetProperties(product, bad), E_INVALIDARG) << bad;
    }
    for (const auto& [types, plane] :
         {std::pair{768, RP_PYLON}, {6, RP_FLOOR}, {96, RP_WORKINGPLANE}, {4160, RP_WALL}, {2048, RP_CEILING}}) {
        product->put_MountingType(types);
        EXPECT_EQ(GET(product, ReferencePlane), plane) << types;
    }
    product->put_Manufacturer(L" 'VUDEDUV VUDEDUV/data' "_b);
    EXPECT_EQ(GET(product, Manufacturer), L"ZIDARO VUDEDUV");
}

TEST(Product, ItsXMLKeepsEveryMountingValue) {
    const auto product = Imported(kIES);
    product->put_DefaultMountingHeight(MT_STANDING, 3);
    EXPECT_NE(XMLOf(ElementOf(product))
                  .find(L"<MountingTypes><Surfacemounted DefaultDistance='0.000'/><Standing "
                        L"DefaultMountingHeight='3.000'/></MountingTypes>"),
              std::wstring::npos);
    ExpectProperties(ElementOf(product).ImportChild<Product, IProduct>(),
                     L"DefaultMountingHeight(1)=1.8|DefaultMountingHeight(2)=3|DefaultDistance(2)=0");
    ExpectProperties(FromXML(L"<MountingTypes><RecessedX "
                             L"DefaultDistance='1'/></MountingTypes><DefaultDistance><MT08>2</MT08><XX10>3</XX10><M/></"
                             L"DefaultDistance>"),
                     L"SavePictures=1|DefaultDistance(8)=1|DefaultMountingHeight(8)=1.8|DefaultDistance(16)=3");
    EXPECT_EQ(CODE_OF(ParseXML(L"<Product/>").ImportChild<Product, IProduct>()), kBadFormat);
}

TEST(Product, ImportShapesPlacesAndStampsWhatItAdds) {
    const ScratchFolder folder;
    const auto product = NewProduct();
    const Bstr path = folder.Write(L"a.ldt", Ascii(kEulumdat));
    ASSERT_EQ(product->LoadFile(path.Get()), S_OK);
    ExpectProperties(product,
                     L"Manufacturer=Example Lighting|ArticleName(0)=Tube "
                     L"1200|OrderNo(0)=T-12|ArticleNo(0)=T-12|ArticleID=130804827");
    ExpectProperties(ItemOf(product), L"Type=1|Shape3D=1|Size=0.15,1.2,0.08|Rotation=5,0,0|ArticleID=130804827");
    ExpectProperties(EmitterOf(product), L"LumDistType=1|Position=0,0,0.08");
    ExpectProperties(GET(EmitterOf(product), LampData, 1), L"LampDataSource=2");
    EXPECT_EQ(GET(GET(EmitterOf(product), PhotometricObj), URL), path.View());

    const auto stamp = As<IFXDInit>(product);
    EXPECT_EQ(GET(stamp, CreatorFlag), 1);
    EXPECT_EQ(Read(stamp.Get(), &IFXDInit::VerifyChecksum), 1);
    Check(product->ImportXML(ParseXML(L"<Product SavePictures='1'/>").Get()));
    EXPECT_EQ(GET(stamp, CreatorFlag), 1) << "an element without the stamp leaves it";
    EXPECT_EQ(Read(stamp.Get(), &IFXDInit::VerifyChecksum), 1);
    product->put_Country(1);
    EXPECT_EQ(Read(stamp.Get(), &IFXDInit::VerifyChecksum), 0);

    const auto round = Imported(Replaced(kEulumdat, "1200.7\n150\n", "600\n0\n"));
    ExpectProperties(ItemOf(round), L"Shape3D=2|Size=0.6,0.6,0.08");
    const auto high = [](auto intensity) { return Imported(Replaced(IESOf(intensity), " 0\n1 1 10", " 0.4\n1 1 10")); };
    ExpectProperties(EmitterOf(high([](double, double) { return 80.0; })), L"LumDistType=4|Position=0,0,0.2");
    ExpectProperties(EmitterOf(high([](double, double gamma) { return gamma > 100 ? 80.0 : 0; })),
                     L"LumDistType=2|Position=0,0,0");
}

TEST(Product, ComesBackTheSameByEveryRoad) {
    const ScratchFolder folder;
    const auto product = Imported(kEulumdat);
    const Bstr file = folder.Path(L"a.FXD");
    const auto stream = CreateMemoryStream();
    Variant bytes;
    FORMATETC format{g_cfProductData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM block{};
    ASSERT_EQ(As<IPersistFile>(product)->Save(file.Get(), FALSE), S_OK);
    ASSERT_EQ(As<IPersistStream>(product)->Save(stream, TRUE), S_OK);
    ASSERT_EQ(product->SaveSafeArray(&bytes), S_OK);
    ASSERT_EQ(As<IDataObject>(product)->GetData(&format, &block), S_OK);
    Rewind(stream);
    format.tymed |= TYMED_ISTORAGE;

    const std::function<HRESULT(IProduct6*)> roads[] = {
        [&](IProduct6* p) { return p->LoadFile(file.Get()); },
        [&](IProduct6* p) { return As<IPersistFile>(p)->Load(file.Get(), STGM_READ | STGM_SHARE_DENY_WRITE); },
        [&](IProduct6* p) { return As<IPersistStream>(p)->Load(stream); },
        [&](IProduct6* p) { return p->LoadFromSafearray(&bytes); },
        [&](IProduct6* p) { return As<IDataObject>(p)->SetData(&format, &block, TRUE); },
        [&](IProduct6* p) { return p->Copy(product); }};
    Tree expected = TreeOf(Saved(product));
    expected[L"/Checksum"] = Record().I32(0);  // It is written, and never read.
    for (const auto& road : roads) {
        const auto copy = NewProduct();
        ASSERT_EQ(road(copy), S_OK) << &road - roads;
        EXPECT_EQ(TreeOf(Saved(copy)), expected) << &road - roads;
    }

    const auto copy = NewProduct();
    ASSERT_EQ(product->SaveXMLFile(folder.Path(L"a.xml").Get()), S_OK);
    ASSERT_EQ(copy->LoadFile(folder.Path(L"a.xml").Get()), S_OK);
    EXPECT_EQ(XMLOf(ElementOf(ItemOf(copy))), XMLOf(ElementOf(ItemOf(Reloaded(product)))));
    copy->Copy(copy);
    ExpectProperties(copy, L"NrDataItems=2");
}

TEST(Product, SaysWhyAFileDoesNotLoad) {
    const ScratchFolder folder;
    const auto product = NewProduct();
    EXPECT_EQ(product->LoadFile(L""_b), E_INVALIDARG);
    EXPECT_EQ(product->LoadFile(folder.Path(L"none.ldt").Get()), kFileNotFound);
    EXPECT_EQ(product->LoadFile(folder.Write(L"a.txt", Ascii(kEulumdat)).Get()), kInvalidData);
    EXPECT_EQ(CODE_OF(Imported("")), STG_E_FILENOTFOUND);
    EXPECT_EQ(product->Copy(NewItem()), E_NOINTERFACE);
    EXPECT_EQ(RecordOf(product), RecordOf(NewProduct()));
    EXPECT_EQ(As<IPersistFile>(product)->Load(folder.Write(L"text.fxd", Ascii(kIES)).Get(), 0), S_OK);
}

TEST(Product, OffersOneClipboardFormatInTwoMedia) {
    const auto data = As<IDataObject>(Imported(kIES));
    FORMATETC formats[3]{};
    ULONG count = 0;
    EXPECT_EQ(Read(data.Get(), &IDataObject::EnumFormatEtc, DWORD{DATADIR_GET})->Next(3, formats, &count), S_FALSE);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(formats[0].tymed, DWORD{TYMED_ISTORAGE});
    EXPECT_EQ(formats[1].cfFormat, RegisterClipboardFormatW(L"Fixtara"));
    STGMEDIUM medium{};
    EXPECT_EQ(data->QueryGetData(&formats[1]), S_OK);
    EXPECT_EQ(data->GetDataHere(&formats[1], &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&formats[2]), DV_E_DVASPECT);
    formats[1].cfFormat = CF_TEXT;
    EXPECT_EQ(data->GetData(&formats[1], &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->DUnadvise(1), OLE_E_NOCONNECTION);
}

TEST(Product, KeepsUserPicturesUnderAnyNumber) {
    const ScratchFolder folder;
    const Bstr narrow = folder.Write(L"a.bmp", BitmapFile(60, 10)), wide = folder.Write(L"b.bmp", BitmapFile(300, 10));
    const auto product = Imported(kIES);
    product->AddPicture(wide.Get(), 0);
    for (const long index : {LONG_MIN, 2L}) product->AddUserPictureIndexed(index, narrow.Get());
    EXPECT_EQ(product->AddUserPictureIndexed(2, wide.Get()), S_OK);
    product->AddUserPicture(wide.Get());
    product->put_SavePictures(0);
    EXPECT_EQ(ElementsOf(OpenSubStorage(Saved(product), L"UserPicture-2147483648")), L"ContainerData ");

    for (const auto& each : {Reloaded(product), ElementOf(product).ImportChild<Product, IProduct6>()}) {
        ExpectProperties(
            each, L"NrUserPictures=3|UserPictureSize(-2147483648)=60|UserPictureSize(2)=60|UserPictureSize(3)=300");
        EXPECT_EQ(Decode(RecordIn(Read(each.Get(), &IProduct6::GetUserPictureAsSafearray, PF_PNG, 3))).width, 300);
        EXPECT_TRUE(GET(each, PictureFromSize, 251));
    }
    Variant bytes;
    ComPtr<IPicture> picture;
    EXPECT_EQ(product->get_UserPicture(9, &picture), 1413);
    EXPECT_EQ(product->RemoveUserPicture(9), 1413);
    EXPECT_EQ(product->GetUserPictureAsSafearray(PF_PNG, 9, &bytes), E_INVALIDARG);
    ExpectProperties(FromXML(L"<UserPictures><Image Index='1'/><Image PictureSource='gone'/></UserPictures>"),
                     L"UserPictureURL(2)=gone");
}

// Read one after the other, the third would come after the wait.
TEST(Product, ReadsThePictureSourcesOfItsXMLAtTheSameTime) {
    const SourceServer slow(std::chrono::seconds(30), {AnswerWith(BitmapFile(60, 2)), false, std::chrono::seconds(4)});
    std::wstring images;
    for (int i = 0; i < 3; ++i)
        images += L"<Image PictureSource='" + slow.Url() + L"/" + std::to_wstring(i) + L".bmp'/>";
    const auto start = std::chrono::steady_clock::now();
    ExpectProperties(FromXML(images), L"NrPictures=3|PictureSize(2)=60");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

// A source that does not answer costs a load its wait once, however many the load names. Each such picture keeps its
// source, and answers at once that it was not read.
TEST(Product, WaitsForThePictureSourcesOfItsXMLTogether) {
    const ScratchFolder folder;
    const Bstr reachable = folder.Write(L"a.bmp", BitmapFile(60, 2));
    const SourceServer silent(std::chrono::seconds(60));
    const auto image = [](const std::wstring& source) { return L"<Image PictureSource='" + source + L"'/>"; };
    std::wstring images = image(reachable.Get());
    for (int i = 0; i < 100; ++i) images += image(silent.Url() + L"/" + std::to_wstring(i) + L".bmp");
    const auto start = std::chrono::steady_clock::now();
    const auto product = FromXML(images + L"<UserPictures>" + image(silent.Url() + L"/user.bmp") + L"</UserPictures>");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    ExpectProperties(product, L"NrPictures=101|PictureSize(0)=60|PictureURL(100)=" + silent.Url() +
                                  L"/99.bmp|UserPictureURL(0)=" + silent.Url() + L"/user.bmp");
    const auto asked = std::chrono::steady_clock::now();
    ComPtr<IPicture> picture;
    EXPECT_EQ(product->get_Picture(100, &picture), INET_E_RESOURCE_NOT_FOUND);
    EXPECT_EQ(GetPixelSize(GET(product, PictureFromSize, 60)).cx, 60);
    EXPECT_EQ(CODE_OF(GET(product, PictureFromSize, 200)), kNotFound);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    const std::wstring xml = XMLOf(ElementOf(product));
    EXPECT_NE(xml.find(L"<Image Size='0' PictureSource='" + silent.Url() + L"/99.bmp'/>"), std::wstring::npos);
    EXPECT_FALSE(silent.HasRunOut());
}

TEST(Product, CarriesTheHostsOwnItemsAndReportsOneThatFails) {
    DWORD cookie = 0;
    CoRegisterClassObject(kNoteClass, &ClassFactory<Note>::Instance(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie);
    const auto product = Imported(kIES);
    for (const long number : {5, 6, 7}) product->AddUserDataItem(Make<Note>(number));
    product->RemoveUserDataItem(1);
    EXPECT_EQ(StreamIn(Saved(product), L"UserDataItem1"), Record().Guid(kNoteClass).I32(7));
    const XMLNode element = ElementOf(product);
    EXPECT_EQ(XMLOf(*element.FindChildElement(L"UserDataItem")),
              L"<UserDataItem CLSID='{5C0FFEE0-0001-0002-0300-000000000000}'><Note N='5'/></UserDataItem>");
    for (const auto& each : {product, Reloaded(product), element.ImportChild<Product, IProduct6>()}) {
        const Note& note = static_cast<Note&>(*GET(each, UserDataItem, 1));
        EXPECT_EQ(std::pair(note.number, note.index), std::pair(7L, 1L));
        EXPECT_TRUE(IsSameObject(note.product, each));
    }
    CoRevokeClassObject(cookie);
    ExpectProperties(Reloaded(product), L"NrUserDataItems=0");
    ExpectProperties(element.ImportChild<Product, IProduct>(), L"NrUserDataItems=0");

    product->AddUserDataItem(Make<Note>(-1));
    EXPECT_EQ(CODE_OF(Saved(product)), E_ABORT);
    EXPECT_EQ(CODE_OF(ElementOf(product)), E_ABORT);
}

// A class that only a program serves: the platform would start this one, which leaves a file behind to say so.
class LocalServerClass {
public:
    static constexpr CLSID kClassId{0x5c0ffee0, 4, 5, {6}};

    explicit LocalServerClass(const std::wstring& marker) {
        const std::wstring command = L"C:\\windows\\system32\\cmd.exe /c echo started>\"" + marker + L"\"";
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (Key() + L"\\LocalServer32").c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ~LocalServerClass() { RegDeleteTreeW(HKEY_CLASSES_ROOT, Key().c_str()); }

private:
    static std::wstring Key() { return L"CLSID\\" + FormatGuid(kClassId); }
};

// What a file names is made in process or not at all: a class that only a program serves and one that is no user data
// item are each left out, as a damaged item is, and the others load.
TEST(Product, MakesTheItemsThatAFileNamesInProcessOnly) {
    class Mute final : public Object<CPersistStreamInitBase> {
        STDMETHODIMP GetClassID(CLSID* out) noexcept override { return Get(kNoteClass, out); }
        void SerializeStream(CArchiveBase&) override {}
    };
    constexpr CLSID kMuteClass{0x5c0ffee0, 4, 5, {7}};
    const ScratchFolder folder;
    const Bstr marker = folder.Path(L"started.txt");
    const LocalServerClass local(std::wstring(marker.View()));
    DWORD noteCookie = 0, muteCookie = 0;
    CoRegisterClassObject(kNoteClass, &ClassFactory<Note>::Instance(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &noteCookie);
    CoRegisterClassObject(kMuteClass, &ClassFactory<Mute>::Instance(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &muteCookie);
    const auto product = Imported(kIES);
    for (const long number : {5, 6, 7}) product->AddUserDataItem(Make<Note>(number));

    const auto storage = Saved(product);
    WriteAllBytes(CreateSubStream(storage, L"UserDataItem0"), Record().Guid(LocalServerClass::kClassId).I32(5));
    WriteAllBytes(CreateSubStream(storage, L"UserDataItem1"), Record().Guid(kMuteClass).I32(6));
    const XMLNode element = ElementOf(product);
    const CLSID renamed[] = {LocalServerClass::kClassId, kMuteClass};
    const CLSID* next = std::begin(renamed);
    for (const XMLNode& child : element.ChildElements()) {
        if (child.Name() == L"UserDataItem" && next != std::end(renamed))
            child.SetAttribute(L"CLSID", FormatGuid(*next++));
    }
    for (const auto& each : {CreateObjectFromStorage<IProduct6>(storage), element.ImportChild<Product, IProduct6>()}) {
        ExpectProperties(each, L"NrUserDataItems=1|NrDataItems=1");
        EXPECT_EQ(static_cast<Note&>(*GET(each, UserDataItem, 0)).number, 7);
    }
    CoRevokeClassObject(noteCookie);
    CoRevokeClassObject(muteCookie);
    Sleep(500);  // time enough for a program that was started to leave its file
    EXPECT_EQ(GetFileAttributesW(marker.Get()), INVALID_FILE_ATTRIBUTES);
}

// The product answers S_OK whatever it found; a data item passes on the code of its lookup.
TEST(Product, AndItsItemsFillAScriptsVariablesWithAUserProperty) {
    const auto product = NewProduct();
    const auto item = NewItem();
    const struct {
        ComPtr<IUnknown> owner;
        HRESULT ofLanguage, ofAnother, ofNone;
    } owners[] = {{product, S_OK, S_OK, S_OK}, {item, S_OK, S_FALSE, kNoEntry}};
    product->AddUserProperty(L"IP"_b, 1031, L"Schutzart"_b, L"65"_b);
    item->AddUserProperty(L"IP"_b, 1031, L"Schutzart"_b, L"65"_b);
    for (const auto& [owner, ofLanguage, ofAnother, ofNone] : owners) {
        for (const auto& [name, language, answer, texts] : {std::tuple{L"IP", 1031L, ofLanguage, L"Schutzart=65"},
                                                            {L"IP", 2057L, ofAnother, L"Schutzart=65"},
                                                            {L"IK", 1031L, ofNone, L"="}}) {
            Variant displayName(L"old"), value(L"old");
            EXPECT_EQ(GetUserPropertyInto(owner, name, language, displayName, value), answer) << name << language;
            ASSERT_EQ(std::pair(displayName.vt, value.vt), std::pair(VARTYPE{VT_BSTR}, VARTYPE{VT_BSTR}));
            EXPECT_EQ(std::wstring(View(displayName.bstrVal)) + L"=" + std::wstring(View(value.bstrVal)), texts);
        }
        Variant displayName, value;
        EXPECT_EQ(GetUserPropertyInto(owner, L"", 0, displayName, value), E_INVALIDARG);
        EXPECT_EQ(value.vt, VT_EMPTY) << "a failure writes nothing";
    }
}

}  // namespace
}  // namespace fixtara
