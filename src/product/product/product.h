// The root of the tree: one product of a catalogue, with its articles, pictures and filters.
#pragma once

#include <string>

#include "foundation/eulumdat_impl.h"
#include "foundation/persistent_object.h"
#include "foundation/picture/picture_methods.h"
#include "foundation/storage/child_list.h"
#include "foundation/text/text_file.h"
#include "product/product/data_object.h"
#include "product/product/mounting_types.h"
#include "product/product/user_pictures.h"
#include "product/user_property_methods.h"

namespace fixtara {

// Every way of loading adds to what the product holds.
class CProduct final : public PictureMethods<UserPropertyMethods<
                           LookupCode::Dropped,
                           PersistentObject<Product, IProduct6, IProductDisp6, CPersistFileBase, CPersistStreamInitBase,
                                            ITrelixDataObjectImpl, IEulumdatImpl, IFXDInit, IProductInternal>>> {
public:
    // Version 1.10 has the minor number ten. See get_FXDVersion for how the two parts are packed.
    CProduct() : PictureMethods(Version{1, 10}) {}

    // What it is.
    STDMETHODIMP get_Manufacturer(BSTR* out) noexcept override { return GetText(manufacturer_, out); }
    // The getter may return less than was put, because the name is normalized and cut at its first
    // slash. Null is E_INVALIDARG.
    STDMETHODIMP put_Manufacturer(BSTR value) noexcept override;
    STDMETHODIMP get_Type(long* out) noexcept override { return Get(type_, out); }
    STDMETHODIMP put_Type(long value) noexcept override { return Put(type_, value); }
    STDMETHODIMP get_ArticleID(long* out) noexcept override { return Get(articleId_, out); }
    // Also changes get_UniqueID, which is built from this number.
    STDMETHODIMP put_ArticleID(long value) noexcept override { return Put(articleId_, value); }
    STDMETHODIMP get_TimeStamp(long* out) noexcept override { return Get(timeStamp_, out); }
    STDMETHODIMP put_TimeStamp(long value) noexcept override { return Put(timeStamp_, value); }
    STDMETHODIMP get_Language(long* out) noexcept override { return Get(language_, out); }
    // Only a property of the product. The texts below are chosen by the language passed to each
    // call, not by this one.
    STDMETHODIMP put_Language(long value) noexcept override { return Put(language_, value); }
    STDMETHODIMP get_Country(long* out) noexcept override { return Get(country_, out); }
    STDMETHODIMP put_Country(long value) noexcept override { return Put(country_, value); }
    STDMETHODIMP get_GrossPrice(double* out) noexcept override { return Get(grossPrice_, out); }
    STDMETHODIMP put_GrossPrice(double value) noexcept override { return Put(grossPrice_, value); }
    STDMETHODIMP get_Currency(BSTR* out) noexcept override { return GetText(currency_, out); }
    STDMETHODIMP put_Currency(BSTR value) noexcept override {
        // Three characters, as in "EUR". Any other length is refused and leaves the currency as it
        // was. Whether they are letters is not tested.
        return View(value).size() == 3 ? PutText(currency_, value) : E_INVALIDARG;
    }
    // This accessor and the other text accessors differ only in the member pointer that they pass.
    // The container finds the record of the language, and the pointer picks the field in it.
    STDMETHODIMP get_Description(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::description, language, out);
    }
    STDMETHODIMP put_Description(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::description, language, text);
    }
    STDMETHODIMP get_Family(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::family, language, out);
    }
    STDMETHODIMP put_Family(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::family, language, text);
    }
    STDMETHODIMP get_Assortment(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::assortment, language, out);
    }
    STDMETHODIMP put_Assortment(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::assortment, language, text);
    }
    STDMETHODIMP get_OrderNo(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::orderNo, language, out);
    }
    STDMETHODIMP put_OrderNo(short language, BSTR text) noexcept override {
        // put_LumNr writes this field together with the article number, so an import through it
        // replaces an order number set here for the neutral language.
        return texts_.SetTextField(&Texts::orderNo, language, text);
    }
    STDMETHODIMP get_ArticleNo(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleNo, language, out);
    }
    STDMETHODIMP put_ArticleNo(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleNo, language, text);
    }
    STDMETHODIMP get_ArticleName(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::articleName, language, out);
    }
    STDMETHODIMP put_ArticleName(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::articleName, language, text);
    }
    STDMETHODIMP get_ExtraRef(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::extraRef, language, out);
    }
    STDMETHODIMP put_ExtraRef(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::extraRef, language, text);
    }
    STDMETHODIMP get_AdvertisementText(short language, BSTR* out) noexcept override {
        return texts_.GetTextField(&Texts::advertisementText, language, out);
    }
    STDMETHODIMP put_AdvertisementText(short language, BSTR text) noexcept override {
        return texts_.SetTextField(&Texts::advertisementText, language, text);
    }
    STDMETHODIMP get_AvailableLanguages(VARIANT* out) noexcept override { return texts_.GetAvailableLanguages(out); }
    STDMETHODIMP FormatIDString(short language, BSTR* out) noexcept override {
        // The article number and name are taken in the language asked for. The manufacturer has no
        // language.
        return GetResult(out, [&] { return BuildIDString(language); });
    }
    // The manufacturer and the article id in lower-case hexadecimal. Products of one manufacturer
    // therefore need different ids to be told apart.
    STDMETHODIMP get_UniqueID(BSTR* out) noexcept override;
    STDMETHODIMP get_FXDVersion(long* out) noexcept override {
        // MAKELONG takes the low word first, so the minor number fills the low 16 bits and the
        // major the high ones: 1.10 gives 0x0001000A, or 65546.
        return Get(MAKELONG(version_.Effective().minor, version_.Effective().major), out);
    }

    // How it is mounted.
    STDMETHODIMP get_MountingType(long* out) noexcept override { return Get(mountingType_, out); }
    STDMETHODIMP put_MountingType(long value) noexcept override {
        // Several types may be set at once, as one known bit is enough and the value is stored
        // whole. Zero fails the test, so the mounting type cannot be cleared through here.
        return PutIf(value & kAnyMountingType, mountingType_, value);
    }
    STDMETHODIMP get_ReferencePlane(long* out) noexcept override {
        // The mounting type wins over the stored plane: with MT_STANDING this answers RP_FLOOR,
        // whatever put_ReferencePlane has stored. The argument `referencePlane_` is the answer for
        // no known type.
        return Get(ReferencePlaneOf(mountingType_, referencePlane_), out);
    }
    STDMETHODIMP put_ReferencePlane(long value) noexcept override {
        return PutIf(IsOneOfBits(value, RP_WALL), referencePlane_, value);
    }
    STDMETHODIMP get_DefaultDistance(MountingType type, double* out) noexcept override {
        // A type without a distance reads as 0, which a caller cannot tell from a stored 0. Asking
        // adds no entry to the map.
        return Get(DistanceFor(type), out);
    }
    STDMETHODIMP put_DefaultDistance(MountingType type, double value) noexcept override {
        return PutMountingValue(distances_, type, value);
    }
    STDMETHODIMP get_DefaultMountingHeight(MountingType type, double* out) noexcept override {
        // A type without a height reads as 1.8 metres, not as an error.
        return Get(HeightFor(type), out);
    }
    STDMETHODIMP put_DefaultMountingHeight(MountingType type, double value) noexcept override {
        return PutMountingValue(heights_, type, value);
    }
    // The comparison makes the answer 0 or 1, whatever non-zero byte the flag holds.
    STDMETHODIMP get_UseAdvancedJointMode(long* out) noexcept override { return Get(advancedJointMode_ != 0, out); }
    // Has no counterpart in this class that clears the flag. AddItem calls it too, for an item
    // that has children or uses the mode itself.
    STDMETHODIMP SetAdvancedJointMode() noexcept override { return Put(advancedJointMode_, 1); }

    // Its children. User data items are objects of the host's own classes.
    STDMETHODIMP get_NrDataItems(long* out) noexcept override { return GetCount(dataItems_, out); }
    // The overloads for IDataItem and IDispatch read the same list, so an index means the same
    // item through either.
    STDMETHODIMP get_DataItem(long index, IDataItem** out) noexcept override { return dataItems_.Get(index, out); }
    STDMETHODIMP get_DataItem(long index, IDispatch** out) noexcept override { return dataItems_.Get(index, out); }
    // Both overloads end in AddItem, which asks the object for IDataItem7. An item that offers no
    // more than the older interface in the signature is refused with E_INVALIDARG.
    STDMETHODIMP AddDataItem(IDataItem* item) noexcept override { return AddItem(item); }
    STDMETHODIMP AddDataItem(IDispatch* item) noexcept override { return AddItem(item); }
    // The advanced joint mode stays on, even when the item that switched it on is the one removed.
    STDMETHODIMP RemoveDataItem(long index) noexcept override { return dataItems_.Remove(index); }
    STDMETHODIMP get_NrUserDataItems(long* out) noexcept override { return GetCount(userDataItems_, out); }
    STDMETHODIMP get_UserDataItem(long index, IUserDataItem** out) noexcept override {
        return userDataItems_.Get(index, out);
    }
    STDMETHODIMP get_UserDataItem(long index, IDispatch** out) noexcept override {
        return userDataItems_.Get(index, out);
    }
    // Null is E_POINTER here, and an object without IUserDataItem is E_INVALIDARG, as for data
    // items.
    STDMETHODIMP AddUserDataItem(IUserDataItem* item) noexcept override { return AddUserItem(item); }
    STDMETHODIMP AddUserDataItem(IDispatch* item) noexcept override { return AddUserItem(item); }
    STDMETHODIMP RemoveUserDataItem(long index) noexcept override { return userDataItems_.Remove(index); }
    STDMETHODIMP get_FilterController(IFilterController** out) noexcept override {
        // A product need not have a controller, so `filters_` may be null here.
        return HandOutOptional(filters_, out);
    }
    STDMETHODIMP get_FilterController(IDispatch** out) noexcept override { return HandOutOptional(filters_, out); }
    STDMETHODIMP put_FilterController(IFilterController* controller) noexcept override {
        // Null is allowed and takes the controller away.
        return TakeFilters(controller);
    }
    STDMETHODIMP put_FilterController(IDispatch* controller) noexcept override { return TakeFilters(controller); }

    // Its pictures.
    STDMETHODIMP get_SavePictures(long* out) noexcept override { return Get(savePictures_, out); }
    STDMETHODIMP put_SavePictures(long value) noexcept override { return Put(savePictures_, value); }
    STDMETHODIMP AddPicture(BSTR source, long) noexcept override {
        // The second parameter of the method has no name and is ignored.
        return Guard([&] { pictures_.AddPicture(source); });
    }
    STDMETHODIMP AddPictureFromStream(IStream* stream) noexcept override {
        return Guard([&] { pictures_.AddPictureFromStream(stream); });
    }
    STDMETHODIMP GetPictureAsSafearray(PictureFormat format, long index, VARIANT* out) noexcept override {
        return GetResult(out, [&] { return pictures_.GetPictureAsSafearray(format, index); });
    }
    STDMETHODIMP GetPictureAsSafearray(long format, long index, VARIANT* out) noexcept override {
        // The cast selects the overload above. Without it this method would call itself without
        // end. The same holds for the other methods that take the format as a long.
        return GetPictureAsSafearray(static_cast<PictureFormat>(format), index, out);
    }
    STDMETHODIMP GetPictureFromSizeAsSafearray(PictureFormat format, long size, VARIANT* out) noexcept override {
        return GetResult(out, [&] { return pictures_.GetPictureFromSizeAsSafearray(format, size); });
    }
    STDMETHODIMP GetPictureFromSizeAsSafearray(long format, long size, VARIANT* out) noexcept override {
        return GetPictureFromSizeAsSafearray(static_cast<PictureFormat>(format), size, out);
    }

    // Its user pictures.
    STDMETHODIMP get_NrUserPictures(long* out) noexcept override { return GetCount(userPictures_, out); }
    STDMETHODIMP get_UserPicture(long index, IPicture** out) noexcept override {
        return userPictures_.Get(index, out, &PictureContainer::GetPicture);
    }
    STDMETHODIMP get_UserPicture(long index, IDispatch** out) noexcept override {
        // A member pointer will not do here: the record hands out its picture as another
        // interface, and As asks that for IDispatch.
        return userPictures_.Get(index, out,
                                 [](PictureContainer& record) { return As<IDispatch>(record.GetPicture()); });
    }
    STDMETHODIMP get_UserPictureURL(long index, BSTR* out) noexcept override {
        return userPictures_.Get(index, out, &PictureContainer::PictureSource);
    }
    STDMETHODIMP get_UserPictureSize(long index, long* out) noexcept override {
        return userPictures_.Get(index, out, &PictureContainer::Size);
    }
    STDMETHODIMP GetUserPictureAsSafearray(PictureFormat format, long index, VARIANT* out) noexcept override;
    STDMETHODIMP GetUserPictureAsSafearray(long format, long index, VARIANT* out) noexcept override {
        return GetUserPictureAsSafearray(static_cast<PictureFormat>(format), index, out);
    }
    STDMETHODIMP AddUserPicture(BSTR source) noexcept override {
        // FirstFreeIndex runs outside Guard in a noexcept method, so it must not throw: an
        // exception from it would end the process.
        return AddUserPictureIndexed(userPictures_.FirstFreeIndex(), source);
    }
    STDMETHODIMP AddUserPictureIndexed(long index, BSTR source) noexcept override {
        return Guard([&] { userPictures_.Add(index, source); });
    }
    STDMETHODIMP AddUserPictureFromStream(IStream* stream) noexcept override {
        return Guard([&] { userPictures_.AddFromStream(stream); });
    }
    STDMETHODIMP AddUserPictureFromSafearray(VARIANT* bytes) noexcept override;
    STDMETHODIMP RemoveUserPicture(long index) noexcept override { return userPictures_.Remove(index); }

    // The whole of it, in and out.
    STDMETHODIMP LoadFile(BSTR path) noexcept override;
    STDMETHODIMP Load(LPCOLESTR path, DWORD mode) noexcept override;
    STDMETHODIMP LoadFromSafearray(VARIANT* bytes) noexcept override {
        // The AccessBytes temporary lives until LoadFromBytes has returned. Keeping its elements
        // in a variable and loading from that in a second statement would end the access first.
        return Guard([&] { LoadFromBytes(AccessBytes(bytes).Elements<std::uint8_t>()); });
    }
    STDMETHODIMP SaveSafeArray(VARIANT* out) noexcept override;
    STDMETHODIMP Copy(IUnknown* source) noexcept override {
        // The source need not be a CProduct. It must have IDataObject and render the product
        // format as a storage, which SetData then loads into this product.
        return Guard([&] { AcceptDataOf(source); });
    }
    // Packages are not supported: loading and saving answer E_NOTIMPL, and HasXSLPackage says 0 to
    // a caller who asks first.
    STDMETHODIMP LoadXSLPackage(BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SaveXSLPackage(BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP HasXSLPackage(long* out) noexcept override { return Get(0, out); }

    // The 3D models of all its data items, in one storage.
    STDMETHODIMP HasModel3D(long* out) noexcept override;
    STDMETHODIMP LoadModel3D(BSTR path) noexcept override;
    STDMETHODIMP LoadModel3DFromSafearray(VARIANT* bytes) noexcept override;
    STDMETHODIMP LoadModel3DFromStorage(IStorage* storage) noexcept override;
    STDMETHODIMP SaveModel3D(BSTR path) noexcept override;
    STDMETHODIMP SaveModel3DToStorage(IStorage* storage) noexcept override;

    // The creator flag is 1 after an import. The checksum covers the product's own record, and none of its children.
    STDMETHODIMP get_CreatorFlag(long* out) noexcept override { return Get(creatorFlag_, out); }
    STDMETHODIMP put_CreatorFlag(long value) noexcept override { return Put(creatorFlag_, value); }
    // The sum last stored, not a fresh one. After a property of the record has been put it is out
    // of date until UpdateChecksum is called.
    STDMETHODIMP get_Checksum(long* out) noexcept override { return Get(checksum_, out); }
    STDMETHODIMP UpdateChecksum(long* out) noexcept override {
        // Stores the new sum and returns it in one step. When computing it throws, the old one
        // stays.
        return GetResult(out, [&] { return checksum_ = ComputeChecksum(); });
    }
    // Compares a fresh sum with the stored one and changes neither the record nor the stored sum.
    // A stored sum that was never set is 0 and is compared like any other.
    STDMETHODIMP VerifyChecksum(long* out) noexcept override;

    // Its share of the EULUMDAT view.
    STDMETHODIMP get_LumName(BSTR* out) noexcept override { return get_ArticleName(kNeutralLanguage, out); }
    // Writes the text of the neutral language alone. Names given for other languages stay as they
    // are.
    STDMETHODIMP put_LumName(BSTR text) noexcept override { return put_ArticleName(kNeutralLanguage, text); }
    // Reads the article number, although put_LumNr sets the order number as well. An order number
    // put on its own does not show here.
    STDMETHODIMP get_LumNr(BSTR* out) noexcept override { return get_ArticleNo(kNeutralLanguage, out); }
    STDMETHODIMP put_LumNr(BSTR text) noexcept override;
    STDMETHODIMP get_EtaBelow(double* out) noexcept override { return Get(etaBelow_, out); }
    STDMETHODIMP put_EtaBelow(double value) noexcept override { return Put(etaBelow_, value); }
    STDMETHODIMP CompleteImport() noexcept override;

private:
    // The texts of one language. Each field must stay a std::wstring, because the accessors pass
    // member pointers of that one type to the container.
    struct Texts {
        std::wstring description, family, assortment, orderNo, articleNo, articleName, extraRef, advertisementText;

        void Describe(const XMLAttributes& xml);
    };

    // May throw, so the noexcept methods of the interface must call it inside Guard or GetResult,
    // as FormatIDString does.
    std::wstring BuildIDString(LANGID language) const;
    double DistanceFor(long type) const noexcept;
    double HeightFor(long type) const noexcept;
    // Serves the distances and the heights alike, which is why the map is a parameter and the
    // method is static.
    static HRESULT PutMountingValue(MountingValues& values, long type, double value) noexcept;

    HRESULT AddItem(IUnknown* item) noexcept;
    HRESULT AddUserItem(IUnknown* item) noexcept;
    HRESULT TakeFilters(IUnknown* controller) noexcept;

    void LoadFromBytes(Bytes bytes);
    void ImportPhotometricFile(CTextFile& file, const wchar_t* sourcePath);
    // Not const, because it goes through Serialize, the one method for both reading and writing
    // the record.
    long ComputeChecksum();

    // Its output is also what the checksum is taken of. A field added to it or left out changes
    // the sum of a product whose data are the same.
    void Serialize(CArchiveBase& archive) override;
    void SerializeStream(CArchiveBase& archive) override;
    void LoadElements(IStorage* storage) override;
    void SaveElements(IStorage* storage, BOOL sameAsLoad) override;
    void Describe(const XMLAttributes& xml);
    XMLNode ExportXMLNode(const XMLNode& parent) override;
    void ImportXMLNode(const XMLNode& element) override;
    void ExportMountingValuesXML(const XMLNode& parent) const;
    void ImportMountingValuesXML(const XMLNode& element);

    std::wstring manufacturer_, currency_;
    CLanguagePropertyContainerBase<Texts> texts_;
    long type_ = LT_INTERIOR | LT_EXTERIOR, articleId_ = 0, timeStamp_ = DEFAULT_TIMESTAMP;
    long language_ = kBritishEnglish, country_ = 0;
    double grossPrice_ = 0;
    double etaBelow_ = 100;  // In percent. Only an import sets it, and it is not stored.

    long mountingType_ = MT_SURFACEMOUNTED;
    long referencePlane_ = RP_CEILING;  // It shows only while no mounting type is set.
    // Empty at first. The setters add entries through PutMountingValue, which tests the key, so a
    // combination of types must be split before its values are put.
    MountingValues distances_, heights_;
    std::uint8_t advancedJointMode_ = 0;

    ChildList<IDataItem7> dataItems_;
    ChildList<IUserDataItem> userDataItems_;
    // Null while the product has no controller. Replaced as the last step of TakeFilters, so a
    // failure there leaves it alone.
    ComPtr<IFilterController> filters_;
    UserPictureMap userPictures_;
    long savePictures_ = 1;

    long creatorFlag_ = 0, checksum_ = 0;
};

}  // namespace fixtara
