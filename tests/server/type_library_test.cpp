#include <gtest/gtest.h>

#include <map>

#include "com/owners.h"
#include "typelib/interfaces.h"

namespace fixtara {
namespace {

// Hosts are compiled against these. None may ever change.
const struct {
    const wchar_t* name;
    const wchar_t* iid;
    unsigned slots;
} kPublished[] = {
    {L"ILampData", L"{1CB1114A-62C6-11D4-A254-0060086E6D73}", 29},
    {L"ILightEmittingObj", L"{1CB11146-62C6-11D4-A254-0060086E6D73}", 50},
    {L"IPhotometricObj", L"{1CB11148-62C6-11D4-A254-0060086E6D73}", 63},
    {L"IDataItem", L"{1CB11143-62C6-11D4-A254-0060086E6D73}", 46},
    {L"IProduct", L"{1CB11141-62C6-11D4-A254-0060086E6D73}", 69},
    {L"IUserDataItem", L"{11519A20-A116-11D4-A26C-005056E0285F}", 10},
    {L"IFilterController", L"{02D5BB11-BD7E-4DF7-A807-CF7EC12F4198}", 19},
    {L"IFilterObj", L"{D2294D59-F424-49A1-91CD-4C2A69CA55EA}", 33},
    {L"IFilterRelationObj", L"{E1CC8151-F6A0-41A8-AF52-63593F32DC64}", 19},
    {L"ILampData2", L"{FA1D83E2-A7FC-41AB-8C36-2EB200E4B869}", 48},
    {L"ILampData3", L"{A4AF5F68-18D3-4E75-B69A-CBDF495067A9}", 64},
    {L"ILampData4", L"{0FA2B395-1093-44E3-A111-32FF3201AC38}", 118},
    {L"ILampData5", L"{2662A196-6403-48C9-96EA-983D0B3C2B08}", 120},
    {L"ILampDataDisp", L"{86B2E136-0F0F-11D5-A291-005056EEB44C}", 32},
    {L"ILampDataDisp2", L"{36DDD5C9-10DE-4863-BD01-B80CB7822D3A}", 51},
    {L"ILampDataDisp3", L"{B3D30D00-B769-4850-AF23-28FCCFAA965A}", 67},
    {L"ILampDataDisp4", L"{2BD7D05B-D641-4DC6-8FD6-187FE11CEE13}", 121},
    {L"ILampDataDisp5", L"{72755AEC-8AF5-47AA-974A-285C44B4F880}", 123},
    {L"IPhotometricObj2", L"{5216D4DE-7CD4-4C6C-A58F-37F4783A5B0C}", 73},
    {L"IPhotometricObj3", L"{983AA8B0-6E7E-4437-829E-D9028791EED3}", 79},
    {L"IPhotometricObjDisp", L"{2022D6F4-0F11-11D5-A291-005056EEB44C}", 58},
    {L"IPhotometricObjDisp2", L"{E66054FB-0136-4C74-BABA-B3145C2ABE8D}", 66},
    {L"IPhotometricObjDisp3", L"{8BF273DE-F95B-4309-9B02-8902A5D374D5}", 76},
    {L"IPhotometricObjDisp4", L"{E9F2A123-3A30-423E-8776-56948E18C807}", 81},
    {L"ILightEmittingObj2", L"{432D7E7E-EAE1-4632-8239-26FD08E36F1C}", 60},
    {L"ILightEmittingObj3", L"{6A582C26-66AC-4D79-8932-6541FE0C59E0}", 73},
    {L"ILightEmittingObj4", L"{4B784F30-E959-4ADD-9208-9DEC2E563380}", 80},
    {L"ILightEmittingObj5", L"{FDF679A8-812C-4661-886E-FF1743771D43}", 84},
    {L"ILightEmittingObj6", L"{BE468BFD-D58A-4013-AEEF-795A46242D96}", 88},
    {L"ILightEmittingObj7", L"{11390EE6-B30B-448A-B794-F62F346A0DF4}", 92},
    {L"ILightEmittingObjDisp", L"{F8A6E3D4-0F12-11D5-A291-005056EEB44C}", 53},
    {L"ILightEmittingObjDisp2", L"{F1EF45DC-CFCB-428A-BB45-B8850685F0A2}", 63},
    {L"ILightEmittingObjDisp3", L"{C0481597-75EC-46BF-BE29-FB27EB01126D}", 76},
    {L"ILightEmittingObjDisp4", L"{A4BFBD59-1219-44B6-9574-F6AF0BCDDA33}", 83},
    {L"ILightEmittingObjDisp5", L"{ADBC1C78-BC0F-4583-9A6F-AE75E86515A1}", 87},
    {L"ILightEmittingObjDisp6", L"{8CFDB24A-205A-4014-9E1D-E6F049AFDFC8}", 91},
    {L"ILightEmittingObjDisp7", L"{BDDC6EE6-B237-4387-B1FD-FCF5AE344E50}", 95},
    {L"IDataItem2", L"{A983BEF4-3B6F-4E0D-84B5-F4BE34393752}", 58},
    {L"IDataItem3", L"{ADF6193C-B3E9-43A3-A515-6024E0E39885}", 64},
    {L"IDataItem4", L"{6006940A-9DAF-4036-BF53-422F27D21EE3}", 65},
    {L"IDataItem5", L"{86413950-5E20-426B-A4E7-412139C22138}", 73},
    {L"IDataItem6", L"{78E85FBE-03D4-4CEE-A3FE-4AA0609476AF}", 74},
    {L"IDataItem7", L"{641A0BA7-7BE8-4232-B5C1-8400F6155A4E}", 88},
    {L"IDataItemDisp", L"{6F3E2B5E-0F29-11D5-A291-005056EEB44C}", 48},
    {L"IDataItemDisp2", L"{AE0F0E86-DF00-4CF5-BB7B-8732A259260D}", 60},
    {L"IDataItemDisp3", L"{05BC461E-AA08-47EA-8B33-ACC6B462D5E5}", 66},
    {L"IDataItemDisp4", L"{C75F721F-CE20-4347-983D-8BEEED00AF45}", 67},
    {L"IDataItemDisp5", L"{E23F7D1C-291E-408B-BC04-70FFC07BA45E}", 75},
    {L"IDataItemDisp6", L"{E1CEC2ED-3A8F-4D1B-BA47-AAE1D6879DD6}", 76},
    {L"IDataItemDisp7", L"{2A053127-2980-499E-91FF-ABEF52FBE1CF}", 88},
    {L"IProduct2", L"{42BD1A84-CD9A-4840-A974-DA2740ED164D}", 85},
    {L"IProduct3", L"{0CE1C301-320D-442C-B44F-736AB1CB5AD3}", 88},
    {L"IProduct4", L"{D67D4133-6B80-4992-AFC4-7681B4FA36EE}", 91},
    {L"IProduct5", L"{0D6F8A1E-D2F8-4F59-9807-9281CCF2AC18}", 95},
    {L"IProduct6", L"{087D0131-CEB6-4A40-88D4-BC3B68CC11E0}", 99},
    {L"IProductDisp", L"{110F822A-0F2F-11D5-A291-005056EEB44C}", 73},
    {L"IProductDisp2", L"{7E717E6B-3FF6-4354-93A3-6680075F936F}", 89},
    {L"IProductDisp3", L"{16CAF715-D6DE-49D2-8FC1-2A24F8752226}", 92},
    {L"IProductDisp4", L"{F68CEFA8-586B-4F85-A6FE-D95C1FD73595}", 95},
    {L"IProductDisp5", L"{B289066A-19EF-4B81-9B5E-8685F5852B69}", 99},
    {L"IProductDisp6", L"{E4BD4683-805A-4073-9DB9-E00C75C9C8C5}", 103},
    {L"IFilterControllerDisp", L"{4B431AFB-A80E-410A-96D1-9B24E8081E84}", 21},
    {L"IFilterObjDisp", L"{A031708A-2868-45C2-80CA-801B189E012C}", 33},
    {L"IFilterRelationObjDisp", L"{6150A66D-6458-42E1-92A6-E5700C3E0CE0}", 22},
    {L"IEulumdat", L"{3BED5D0C-69DD-11D4-A25E-005056DCFB89}", 84},
};

GUID Guid(const wchar_t* text) {
    GUID guid;
    Check(IIDFromString(text, &guid));
    return guid;
}

class TypeLibrary : public testing::Test {
protected:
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

    ComPtr<ITypeLib> library_;
};

TEST_F(TypeLibrary, EveryInterfaceHasItsIdentifierAndItsSlots) {
    for (const auto& published : kPublished) {
        const auto info = Info(Guid(published.iid));
        Bstr name;
        info->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
        EXPECT_STREQ(name.Get(), published.name);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->cbSizeVft / sizeof(void*), published.slots) << published.name;
        const WORD dual = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FOLEAUTOMATION;
        EXPECT_EQ(attributes->wTypeFlags, name.View().find(L"Disp") != std::wstring::npos ? dual : 0) << published.name;
        info->ReleaseTypeAttr(attributes);
    }
}

TEST_F(TypeLibrary, ListsAllEnumerationsAndClasses) {
    std::map<TYPEKIND, int> counts;
    for (UINT i = 0; i < library_->GetTypeInfoCount(); ++i) {
        TYPEKIND kind;
        library_->GetTypeInfoType(i, &kind);
        ++counts[kind];
    }
    EXPECT_EQ(counts[TKIND_ENUM], 27);
    EXPECT_EQ(counts[TKIND_COCLASS], 8);
    EXPECT_EQ(counts[TKIND_INTERFACE] + counts[TKIND_DISPATCH], 65 + 2);  // With IStream and ISequentialStream.
}

TEST_F(TypeLibrary, MembersHaveTheirDispatchIdentifiers) {
    const struct {
        IID iid;
        const wchar_t* member;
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
        EXPECT_EQ(Info(c.iid)->GetIDsOfNames(&name, 1, &id), S_OK) << c.member;
        EXPECT_EQ(id, c.id) << c.member;
    }
}

}  // namespace
}  // namespace fixtara
