/*
 * Opens the registered type library and compares what it describes with tables of what hosts rely
 * on: identifiers, base interfaces, slot counts, help texts, classes, enumeration values and
 * dispatch identifiers. SetUp loads the library afresh for each test, and the helpers Info, Base
 * and NameOf find their way from an identifier to a type, its base and its name. A dual interface
 * has two descriptions, and the tests choose between them: Info gives the one with slots, while
 * GetTypeInfoOfGuid gives the one for dispatch, which also lists inherited functions. Descriptions
 * fetched as raw structures are given back to the object they came from, after their values have
 * been read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "com/owners.h"
#include "typelib/interfaces.h"

namespace fixtara {
namespace {

using namespace std::string_literals;

// Hosts are compiled against these. None may ever change.
const struct {
    const wchar_t* name;
    const wchar_t* iid;
    // The direct base, so the rows form chains: ILampData3 names ILampData2, which names
    // ILampData.
    const wchar_t* base;
    // Counts the inherited slots too. ILampData has 29, of which 3 come from IUnknown; ILampData2
    // has 48 and so adds 19. ILampDataDisp has 32, of which 7 come from IDispatch.
    unsigned slots;
} kPublished[] = {
    {L"ILampData", L"{1CB1114A-62C6-11D4-A254-0060086E6D73}", L"IUnknown", 29},
    {L"ILightEmittingObj", L"{1CB11146-62C6-11D4-A254-0060086E6D73}", L"IUnknown", 50},
    {L"IPhotometricObj", L"{1CB11148-62C6-11D4-A254-0060086E6D73}", L"IUnknown", 63},
    {L"IDataItem", L"{1CB11143-62C6-11D4-A254-0060086E6D73}", L"IUnknown", 46},
    {L"IProduct", L"{1CB11141-62C6-11D4-A254-0060086E6D73}", L"IUnknown", 69},
    {L"IUserDataItem", L"{11519A20-A116-11D4-A26C-005056E0285F}", L"IUnknown", 10},
    {L"IFilterController", L"{02D5BB11-BD7E-4DF7-A807-CF7EC12F4198}", L"IUnknown", 19},
    {L"IFilterObj", L"{D2294D59-F424-49A1-91CD-4C2A69CA55EA}", L"IUnknown", 33},
    {L"IFilterRelationObj", L"{E1CC8151-F6A0-41A8-AF52-63593F32DC64}", L"IUnknown", 19},
    {L"ILampData2", L"{FA1D83E2-A7FC-41AB-8C36-2EB200E4B869}", L"ILampData", 48},
    {L"ILampData3", L"{A4AF5F68-18D3-4E75-B69A-CBDF495067A9}", L"ILampData2", 64},
    {L"ILampData4", L"{0FA2B395-1093-44E3-A111-32FF3201AC38}", L"ILampData3", 118},
    {L"ILampData5", L"{2662A196-6403-48C9-96EA-983D0B3C2B08}", L"ILampData4", 120},
    {L"ILampDataDisp", L"{86B2E136-0F0F-11D5-A291-005056EEB44C}", L"IDispatch", 32},
    {L"ILampDataDisp2", L"{36DDD5C9-10DE-4863-BD01-B80CB7822D3A}", L"ILampDataDisp", 51},
    {L"ILampDataDisp3", L"{B3D30D00-B769-4850-AF23-28FCCFAA965A}", L"ILampDataDisp2", 67},
    {L"ILampDataDisp4", L"{2BD7D05B-D641-4DC6-8FD6-187FE11CEE13}", L"ILampDataDisp3", 121},
    {L"ILampDataDisp5", L"{72755AEC-8AF5-47AA-974A-285C44B4F880}", L"ILampDataDisp4", 123},
    {L"IPhotometricObj2", L"{5216D4DE-7CD4-4C6C-A58F-37F4783A5B0C}", L"IPhotometricObj", 73},
    {L"IPhotometricObj3", L"{983AA8B0-6E7E-4437-829E-D9028791EED3}", L"IPhotometricObj2", 79},
    {L"IPhotometricObjDisp", L"{2022D6F4-0F11-11D5-A291-005056EEB44C}", L"IDispatch", 58},
    {L"IPhotometricObjDisp2", L"{E66054FB-0136-4C74-BABA-B3145C2ABE8D}", L"IPhotometricObjDisp", 66},
    {L"IPhotometricObjDisp3", L"{8BF273DE-F95B-4309-9B02-8902A5D374D5}", L"IPhotometricObjDisp2", 76},
    {L"IPhotometricObjDisp4", L"{E9F2A123-3A30-423E-8776-56948E18C807}", L"IPhotometricObjDisp3", 81},
    {L"ILightEmittingObj2", L"{432D7E7E-EAE1-4632-8239-26FD08E36F1C}", L"ILightEmittingObj", 60},
    {L"ILightEmittingObj3", L"{6A582C26-66AC-4D79-8932-6541FE0C59E0}", L"ILightEmittingObj2", 73},
    {L"ILightEmittingObj4", L"{4B784F30-E959-4ADD-9208-9DEC2E563380}", L"ILightEmittingObj3", 80},
    {L"ILightEmittingObj5", L"{FDF679A8-812C-4661-886E-FF1743771D43}", L"ILightEmittingObj4", 84},
    {L"ILightEmittingObj6", L"{BE468BFD-D58A-4013-AEEF-795A46242D96}", L"ILightEmittingObj5", 88},
    {L"ILightEmittingObj7", L"{11390EE6-B30B-448A-B794-F62F346A0DF4}", L"ILightEmittingObj6", 92},
    {L"ILightEmittingObjDisp", L"{F8A6E3D4-0F12-11D5-A291-005056EEB44C}", L"IDispatch", 53},
    {L"ILightEmittingObjDisp2", L"{F1EF45DC-CFCB-428A-BB45-B8850685F0A2}", L"ILightEmittingObjDisp", 63},
    {L"ILightEmittingObjDisp3", L"{C0481597-75EC-46BF-BE29-FB27EB01126D}", L"ILightEmittingObjDisp2", 76},
    {L"ILightEmittingObjDisp4", L"{A4BFBD59-1219-44B6-9574-F6AF0BCDDA33}", L"ILightEmittingObjDisp3", 83},
    {L"ILightEmittingObjDisp5", L"{ADBC1C78-BC0F-4583-9A6F-AE75E86515A1}", L"ILightEmittingObjDisp4", 87},
    {L"ILightEmittingObjDisp6", L"{8CFDB24A-205A-4014-9E1D-E6F049AFDFC8}", L"ILightEmittingObjDisp5", 91},
    {L"ILightEmittingObjDisp7", L"{BDDC6EE6-B237-4387-B1FD-FCF5AE344E50}", L"ILightEmittingObjDisp6", 95},
    {L"IDataItem2", L"{A983BEF4-3B6F-4E0D-84B5-F4BE34393752}", L"IDataItem", 58},
    {L"IDataItem3", L"{ADF6193C-B3E9-43A3-A515-6024E0E39885}", L"IDataItem2", 64},
    {L"IDataItem4", L"{6006940A-9DAF-4036-BF53-422F27D21EE3}", L"IDataItem3", 65},
    {L"IDataItem5", L"{86413950-5E20-426B-A4E7-412139C22138}", L"IDataItem4", 73},
    {L"IDataItem6", L"{78E85FBE-03D4-4CEE-A3FE-4AA0609476AF}", L"IDataItem5", 74},
    {L"IDataItem7", L"{641A0BA7-7BE8-4232-B5C1-8400F6155A4E}", L"IDataItem6", 88},
    {L"IDataItemDisp", L"{6F3E2B5E-0F29-11D5-A291-005056EEB44C}", L"IDispatch", 48},
    {L"IDataItemDisp2", L"{AE0F0E86-DF00-4CF5-BB7B-8732A259260D}", L"IDataItemDisp", 60},
    {L"IDataItemDisp3", L"{05BC461E-AA08-47EA-8B33-ACC6B462D5E5}", L"IDataItemDisp2", 66},
    {L"IDataItemDisp4", L"{C75F721F-CE20-4347-983D-8BEEED00AF45}", L"IDataItemDisp3", 67},
    {L"IDataItemDisp5", L"{E23F7D1C-291E-408B-BC04-70FFC07BA45E}", L"IDataItemDisp4", 75},
    {L"IDataItemDisp6", L"{E1CEC2ED-3A8F-4D1B-BA47-AAE1D6879DD6}", L"IDataItemDisp5", 76},
    {L"IDataItemDisp7", L"{2A053127-2980-499E-91FF-ABEF52FBE1CF}", L"IDataItemDisp6", 88},
    {L"IProduct2", L"{42BD1A84-CD9A-4840-A974-DA2740ED164D}", L"IProduct", 85},
    {L"IProduct3", L"{0CE1C301-320D-442C-B44F-736AB1CB5AD3}", L"IProduct2", 88},
    {L"IProduct4", L"{D67D4133-6B80-4992-AFC4-7681B4FA36EE}", L"IProduct3", 91},
    {L"IProduct5", L"{0D6F8A1E-D2F8-4F59-9807-9281CCF2AC18}", L"IProduct4", 95},
    {L"IProduct6", L"{087D0131-CEB6-4A40-88D4-BC3B68CC11E0}", L"IProduct5", 99},
    {L"IProductDisp", L"{110F822A-0F2F-11D5-A291-005056EEB44C}", L"IDispatch", 73},
    {L"IProductDisp2", L"{7E717E6B-3FF6-4354-93A3-6680075F936F}", L"IProductDisp", 89},
    {L"IProductDisp3", L"{16CAF715-D6DE-49D2-8FC1-2A24F8752226}", L"IProductDisp2", 92},
    {L"IProductDisp4", L"{F68CEFA8-586B-4F85-A6FE-D95C1FD73595}", L"IProductDisp3", 95},
    {L"IProductDisp5", L"{B289066A-19EF-4B81-9B5E-8685F5852B69}", L"IProductDisp4", 99},
    {L"IProductDisp6", L"{E4BD4683-805A-4073-9DB9-E00C75C9C8C5}", L"IProductDisp5", 103},
    {L"IFilterControllerDisp", L"{4B431AFB-A80E-410A-96D1-9B24E8081E84}", L"IDispatch", 21},
    {L"IFilterObjDisp", L"{A031708A-2868-45C2-80CA-801B189E012C}", L"IDispatch", 33},
    {L"IFilterRelationObjDisp", L"{6150A66D-6458-42E1-92A6-E5700C3E0CE0}", L"IDispatch", 22},
    {L"IEulumdat", L"{3BED5D0C-69DD-11D4-A25E-005056DCFB89}", L"IUnknown", 84},
};

// Reads the form with braces, in capital or small letters. It serves for class and library
// identifiers as well, since all of them are GUIDs.
GUID Guid(const wchar_t* text) {
    GUID guid;
    Check(IIDFromString(text, &guid));
    return guid;
}

class TypeLibrary : public testing::Test {
protected:
    // Finds the library through the registry, so the server must be registered before these tests
    // run. The version is 1.10 in decimal, which the registry spells 1.a. A failure here keeps the
    // body of the test from running, so the tests can use library_ without checking it.
    void SetUp() override {
        ASSERT_EQ(LoadRegTypeLib(Guid(L"{C0C249D2-9418-11D2-A1DC-0060086E6D73}"), 1, 10, 0, &library_), S_OK);
    }

    // For a dual interface, the side that has slots.
    ComPtr<ITypeInfo> Info(REFIID iid) {
        ComPtr<ITypeInfo> info, slotted;
        Check(library_->GetTypeInfoOfGuid(iid, &info));
        HREFTYPE other = 0;
        if (FAILED(info->GetRefTypeOfImplType(-1, &other))) return info;
        Check(info->GetRefTypeInfo(other, &slotted));
        return slotted;
    }

    // Needs the side with slots, as Info returns it, where implemented type 0 is the direct base.
    // On the dispatch side that type is plain IDispatch, however long the chain, and
    // ILampDataDisp2 would seem not to derive from ILampDataDisp.
    static ComPtr<ITypeInfo> Base(ITypeInfo& info) {
        HREFTYPE reference = 0;
        ComPtr<ITypeInfo> base;
        Check(info.GetRefTypeOfImplType(0, &reference));
        Check(info.GetRefTypeInfo(reference, &base));
        return base;
    }

    // MEMBERID_NIL asks for the documentation of the type itself and not of one of its members.
    // The text is copied, so the result does not depend on the Bstr.
    static std::wstring NameOf(ITypeInfo& info) {
        Bstr name;
        Check(info.GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr));
        return std::wstring(name.View());
    }

    ComPtr<ITypeLib> library_;
};

TEST_F(TypeLibrary, EveryInterfaceHasItsIdentifierBaseAndSlots) {
    for (const auto& published : kPublished) {
        SCOPED_TRACE(published.name);
        const auto info = Info(Guid(published.iid));
        Bstr name, help;
        info->GetDocumentation(MEMBERID_NIL, name.Receive(), help.Receive(), nullptr, nullptr);
        EXPECT_STREQ(name.Get(), published.name);
        // The one interface whose help text does not follow the pattern of name and suffix, as in
        // ILampData-Schnittstelle.
        const bool unexplained = name.View() == L"IUserDataItem";
        EXPECT_EQ(help.View(), unexplained ? L"" : std::wstring(published.name) + L"-Schnittstelle");
        EXPECT_EQ(NameOf(*Base(*info)), published.base);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        // The library gives the size of the table in bytes. With pointers of 4 bytes, the 29 slots
        // of ILampData make 116; dividing by the pointer size keeps the table above valid for 64
        // bits as well.
        EXPECT_EQ(attributes->cbSizeVft / sizeof(void*), published.slots);
        const WORD dual = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FOLEAUTOMATION;
        // Compares the whole set of flags, so an extra flag such as hidden would fail too. Dual
        // interfaces are told by the Disp in their names, and the others must have no flag at all.
        EXPECT_EQ(attributes->wTypeFlags, name.View().find(L"Disp") != std::wstring::npos ? dual : 0);
        info->ReleaseTypeAttr(attributes);
    }
}

TEST_F(TypeLibrary, DescribesItselfAndItsClasses) {
    TLIBATTR* library = nullptr;
    ASSERT_EQ(library_->GetLibAttr(&library), S_OK);
    EXPECT_EQ(std::pair(library->wMajorVerNum, library->wMinorVerNum), std::pair(WORD{1}, WORD{10}));
    EXPECT_EQ(library->lcid, 0u);
    library_->ReleaseTLibAttr(library);
    Bstr name, help;
    // Index -1 stands for the library itself; indexes from 0 upwards are its types.
    library_->GetDocumentation(-1, name.Receive(), help.Receive(), nullptr, nullptr);
    EXPECT_EQ(name.View(), L"FIXTARALib");
    EXPECT_EQ(help.View(), L"Trelix 2.0 Fixtara Typbibliothek");

    const struct {
        const wchar_t* name;
        const wchar_t* classId;
        // The newest interface of each kind. The two numbers need not agree: PhotometricObj pairs
        // IPhotometricObj3 with IPhotometricObjDisp4. A new version of an interface needs a change
        // here as well as a row in kPublished.
        const wchar_t* custom;
        const wchar_t* dispatch;
    } classes[] = {
        {L"Product", L"{1CB11142-62C6-11D4-A254-0060086E6D73}", L"IProduct6", L"IProductDisp6"},
        {L"DataItem", L"{1CB11144-62C6-11D4-A254-0060086E6D73}", L"IDataItem7", L"IDataItemDisp7"},
        {L"LightEmittingObj", L"{1CB11147-62C6-11D4-A254-0060086E6D73}", L"ILightEmittingObj7",
         L"ILightEmittingObjDisp7"},
        {L"PhotometricObj", L"{1CB11149-62C6-11D4-A254-0060086E6D73}", L"IPhotometricObj3", L"IPhotometricObjDisp4"},
        {L"LampData", L"{1CB1114B-62C6-11D4-A254-0060086E6D73}", L"ILampData5", L"ILampDataDisp5"},
        {L"FilterController", L"{5DEB2215-5031-469F-ADD1-F1AE5D8BB3EA}", L"IFilterController",
         L"IFilterControllerDisp"},
        {L"FilterObj", L"{996A384B-DE27-43F8-B6A2-BFF7699086E0}", L"IFilterObj", L"IFilterObjDisp"},
        {L"FilterRelationObj", L"{2BDD7C17-AD1B-4CDF-9284-7F81830EB736}", L"IFilterRelationObj",
         L"IFilterRelationObjDisp"},
    };
    for (const auto& coclass : classes) {
        SCOPED_TRACE(coclass.name);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library_->GetTypeInfoOfGuid(Guid(coclass.classId), &info), S_OK);
        info->GetDocumentation(MEMBERID_NIL, name.Receive(), help.Receive(), nullptr, nullptr);
        EXPECT_EQ(name.View(), coclass.name);
        EXPECT_EQ(help.View(), L"Trelix 2.0 "s + coclass.name + L" Class");
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
        // Equality and not a test of one bit: the class can be created and carries no other flag.
        EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FCANCREATE);
        EXPECT_EQ(attributes->cImplTypes, 3);
        info->ReleaseTypeAttr(attributes);
        // The order counts, because the index is compared and the first entry is the default.
        // IEulumdat is listed for the lamp and filter classes too, although the module's tests
        // expect their objects not to hand it out.
        const wchar_t* expected[] = {coclass.custom, L"IEulumdat", coclass.dispatch};
        for (UINT i = 0; i < std::size(expected); ++i) {
            HREFTYPE reference = 0;
            ComPtr<ITypeInfo> implemented;
            ASSERT_EQ(info->GetRefTypeOfImplType(i, &reference), S_OK);
            ASSERT_EQ(info->GetRefTypeInfo(reference, &implemented), S_OK);
            EXPECT_EQ(NameOf(*implemented), expected[i]);
            INT flags = 0;
            info->GetImplTypeFlags(i, &flags);
            EXPECT_EQ(flags, i == 0 ? IMPLTYPEFLAG_FDEFAULT : 0);
        }
    }
}

// The members of an enumeration by name, for the values that hosts have compiled in.
TEST_F(TypeLibrary, EnumerationsHoldTheirValues) {
    // Looking up a name that is absent adds an empty enumeration or a zero instead of failing. The
    // single values checked below are therefore all different from zero, and the one enumeration
    // with a zero among its expected values is compared as a whole.
    std::map<std::wstring, std::map<std::wstring, long>> enumerations;
    for (UINT i = 0; i < library_->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> info;
        library_->GetTypeInfo(i, &info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        if (attributes->typekind == TKIND_ENUM) {
            auto& members = enumerations[NameOf(*info)];
            for (UINT k = 0; k < attributes->cVars; ++k) {
                VARDESC* member = nullptr;
                ASSERT_EQ(info->GetVarDesc(k, &member), S_OK);
                Bstr name;
                info->GetDocumentation(member->memid, name.Receive(), nullptr, nullptr, nullptr);
                // A member of an enumeration is a constant, whose value lies behind lpvarValue.
                // That memory belongs to the description, so the value is copied out before
                // ReleaseVarDesc.
                members[std::wstring(name.View())] = member->lpvarValue->lVal;
                info->ReleaseVarDesc(member);
            }
        }
        info->ReleaseTypeAttr(attributes);
    }
    const std::map<std::wstring, long> symmetries = {{L"LDTSYM_NOSYM", 0},
                                                     {L"LDTSYM_ROTSYM", 1},
                                                     {L"LDTSYM_C0C180", 2},
                                                     {L"LDTSYM_C90C270", 3},
                                                     {L"LDTSYM_C0C90", 4}};
    // Comparing the whole map also catches a member that was added, removed or renamed.
    EXPECT_EQ(enumerations[L"LDTSymmetry"], symmetries);
    auto& mounting = enumerations[L"MountingType"];
    // Counts names and not values: MT_LAST and MT_FLOODLIGHT share 2048, and MT_WORKINGPLANE and
    // MT_TABLESTANDING share 32. MT_LAST is no upper bound either, since MT_CEILING is 3097.
    EXPECT_EQ(mounting.size(), 21u);
    EXPECT_EQ(mounting[L"MT_LAST"], 2048);
    EXPECT_EQ(mounting[L"MT_FLOODLIGHT"], 2048);
    EXPECT_EQ(mounting[L"MT_WORKINGPLANE"], 32);
    EXPECT_EQ(mounting[L"MT_TABLESTANDING"], 32);
    EXPECT_EQ(mounting[L"MT_CEILING"], 3097);
    EXPECT_EQ(enumerations[L"TimeStamp"][L"DEFAULT_TIMESTAMP"], 0x20000101);
    EXPECT_EQ(enumerations[L"EnvironmentConditions"][L"EC_UNDEF"], -1);
    EXPECT_EQ(enumerations[L"PictureFormat"][L"PF_TIF"], 6);
}

TEST_F(TypeLibrary, ListsAllEnumerationsAndClasses) {
    std::map<TYPEKIND, int> counts;
    for (UINT i = 0; i < library_->GetTypeInfoCount(); ++i) {
        TYPEKIND kind;
        library_->GetTypeInfoType(i, &kind);
        ++counts[kind];
    }
    EXPECT_EQ(counts[TKIND_ENUM], 27);
    // One for each row of the classes in DescribesItselfAndItsClasses.
    EXPECT_EQ(counts[TKIND_COCLASS], 8);
    // Dual interfaces are reported as TKIND_DISPATCH and the others as TKIND_INTERFACE, so the two
    // counts are added. 65 is the number of rows in kPublished, and an interface added there must
    // be added here too.
    EXPECT_EQ(counts[TKIND_INTERFACE] + counts[TKIND_DISPATCH], 65 + 2);  // With IStream and ISequentialStream.
}

TEST_F(TypeLibrary, MembersHaveTheirDispatchIdentifiers) {
    const struct {
        IID iid;
        const wchar_t* member;
        // A number given in the library is small. A member without one gets a number from
        // 0x60000000 upwards, made of the depth of its interface below IUnknown and its place
        // among that interface's own members, counted from 0. 0x60040000 is thus the first member
        // that ILightEmittingObj4 adds, four steps below IUnknown. Inserting a member before such
        // a one would change its number.
        DISPID id;
    } cases[] = {
        {__uuidof(IEulumdat), L"Type", 0x60010002},
        {__uuidof(IEulumdat), L"put_Drr", 0x60010041},
        {__uuidof(IEulumdat), L"I", 0x60010048},
        {__uuidof(IEulumdat), L"GIMax", 0x6001004F},
        {__uuidof(ILightEmittingObj4), L"MaintenanceLuminaireType", 0x60040000},
        {__uuidof(IPhotometricObjDisp4), L"LampData", 48},
        {__uuidof(ILampDataDisp5), L"SpectrumName", 70},
        {__uuidof(IDataItemDisp7), L"HasModel3D", 24},
        {__uuidof(IDataItemDisp7), L"SetAdvancedJointMode", 59},
        {__uuidof(IProductDisp6), L"SetAdvancedJointMode", 74},
        {__uuidof(IFilterObjDisp), L"PictureSize", 0x60020016},
        {__uuidof(IFilterObjDisp), L"GetPictureAsSafearray", 23},
        {__uuidof(IFilterControllerDisp), L"FilterForLightEmittingObj", 14},
        {__uuidof(IFilterRelationObjDisp), L"LeoID", 12},
    };
    for (const auto& c : cases) {
        auto* name = const_cast<wchar_t*>(c.member);
        DISPID id = 0;
        // The number belongs to the interface and not to the name: SetAdvancedJointMode is 59 on
        // the data item and 74 on the product. Newer interfaces also find the names they inherit.
        EXPECT_EQ(Info(c.iid)->GetIDsOfNames(&name, 1, &id), S_OK) << c.member;
        EXPECT_EQ(id, c.id) << c.member;
    }
}

// Scripts call members by these numbers: from 1 upwards in slot order, a setter sharing its getter's number. A member
// with a number of its own still takes its place in the count, and the data item leaves out the number 23.
TEST_F(TypeLibrary, DispatchIdentifiersCountUpInSlotOrder) {
    const struct {
        IID iid;
        DISPID last;
        // Zero means that no number is left out, because position is at least 1 whenever it is
        // compared.
        DISPID unassigned = 0;
    } cases[] = {
        {__uuidof(IPhotometricObjDisp4), 48},   {__uuidof(ILampDataDisp5), 70},
        {__uuidof(ILightEmittingObjDisp7), 55}, {__uuidof(IDataItemDisp7), 59, 23},
        {__uuidof(IProductDisp6), 74},          {__uuidof(IFilterControllerDisp), 14},
        {__uuidof(IFilterObjDisp), 23},         {__uuidof(IFilterRelationObjDisp), 12},
    };
    // The dispatch side of a dual interface lists the three functions of IUnknown and the four of
    // IDispatch first; their numbers are not part of the count.
    constexpr UINT kDispatchSlots = 7;
    for (const auto& c : cases) {
        ComPtr<ITypeInfo> info;
        // Taken straight from the library and not through Info, because the dispatch side counts
        // the functions of the whole chain, whereas the side with slots has just those its own
        // interface adds.
        ASSERT_EQ(library_->GetTypeInfoOfGuid(c.iid, &info), S_OK);
        SCOPED_TRACE(NameOf(*info));
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        const UINT count = attributes->cFuncs;
        info->ReleaseTypeAttr(attributes);
        DISPID position = 0, previous = DISPID_UNKNOWN;
        for (UINT i = kDispatchSlots; i < count; ++i) {
            FUNCDESC* function = nullptr;
            ASSERT_EQ(info->GetFuncDesc(i, &function), S_OK);
            const DISPID id = function->memid;
            info->ReleaseFuncDesc(function);
            // A getter and its setter lie in neighbouring slots with one number, so the second of
            // them does not move the count on.
            if (id == previous) continue;
            previous = id;
            // For the data item, the member after number 22 brings position to 23, which is left
            // out, and so on to 24.
            if (++position == c.unassigned) ++position;
            // Members numbered by the library itself have moved position on above, but their
            // numbers cannot match it.
            if (id < 0x60000000) {
                EXPECT_EQ(id, position) << "slot " << i;
            }
        }
        // Catches members missing from the end or added there. The data item ends at 59 with 58
        // different numbers, as 23 is not used.
        EXPECT_EQ(position, c.last);
    }
}

}  // namespace
}  // namespace fixtara
