/*
 * Builds a product with its parts filled in, for tests that need a whole tree of objects. An
 * imported luminaire is given a nested item, a second emitter, a 3D model with a texture, and
 * filters with a relation. A second function lists objects out of that tree together with a new
 * one of each class. Each setter's result is checked as it is called.
 */
#include "support/whole_tree.h"

#include "foundation/picture/ole_picture.h"
#include "product/model3d/descriptors.h"
#include "support/luminaires.h"
#include "support/pictures.h"

namespace fixtara {

ComPtr<IProduct6> WholeTree() {
    auto product = Imported(kEulumdat);
    const auto item = ItemOf(product);
    Check(item->AddDataItem(NewItem()));
    const auto second = CreateInstance<LightEmittingObj, ILightEmittingObj7>();
    Check(item->AddLightEmittingObj(second));
    Check(EmitterOf(product)->put_Name(L"left"_b));
    Check(second->put_Name(L"right"_b));
    // The relation below carries the same number, 4, and lists filter 7; filter 5 is in the
    // controller but in no relation.
    Check(second->put_ID(4));

    CDataItemDescr model;
    model.Volume = Ascii("700 0 1 0 ACIS body\r\nEnd-of-ACIS-data");
    model.Transformation = TransformationData{{1, 0.2, 0.1}, {0, 0, 2}, {0, 0, 0}};
    // The names are those given to the two emitters above and must change with them.
    model.Emitters = LightEmittingObjData{{1, 0.2, 0.1},
                                          {{{{0.4, 0.1, 0}, {-0.25, 0, 0}, {}}, SC2_RECTANGLE, L"left", false},
                                           {{{0.4, 0.1, 0}, {0.25, 0, 0}, {}}, SC2_RECTANGLE, L"right", false}}};
    CTextureData& texture = model.Textures.emplace_back();
    texture.SetFromPicture(LoadPictureFromBytes(BitmapFile(8, 8, RGB(128, 128, 128))));
    // The preview differs in size from the texture's own picture, so the two can be told apart.
    texture.Previews.emplace_back().SetFromPicture(LoadPictureFromBytes(BitmapFile(64, 48)));
    // The item takes the model as a storage, so the descriptor is saved into a new one first.
    const auto storage = NewStorage();
    model.Save(storage);
    Check(As<IDataItemInternal>(item)->ReplaceModel3DDescr(storage));

    const auto filters = CreateInstance<FilterController, IFilterController>();
    for (const long id : {5, 7}) {
        const auto filter = CreateInstance<FilterObj, IFilterObj>();
        Check(filter->put_ID(id));
        Check(filter->put_Spectrum(_SPECTRUM{2700, ModifyingSpectrum, {0.5}}));
        Check(filter->put_Description(1031, L"Blendschutz"_b));
        Check(filters->AddFilterObj(filter));
    }
    const auto relation = CreateInstance<FilterRelationObj, IFilterRelationObj>();
    Check(relation->put_LeoID(4));
    Check(relation->AddFilterObjID(7));
    Check(filters->AddFilterRelationObj(relation));
    Check(product->put_FilterController(filters));
    return product;
}

std::vector<ComPtr<IUnknown>> EveryClassFilledAndNew() {
    const auto product = WholeTree();
    const auto item = ItemOf(product);
    const auto emitter = EmitterOf(product);
    const auto filters = GET(product, FilterController);
    std::vector<ComPtr<IUnknown>> objects{product,
                                          item,
                                          emitter,
                                          GET(emitter, PhotometricObj),
                                          GET(emitter, LampData, 0),
                                          filters,
                                          GET(filters, FilterObj, 0),
                                          GET(filters, FilterRelationObj, 0)};
    // The same eight classes follow in the same order, now as new objects, so the entries at i and
    // i + 8 belong together: 3 is the filled PhotometricObj and 11 the new one.
    for (const CLSID& classId :
         {__uuidof(Product), __uuidof(DataItem), __uuidof(LightEmittingObj), __uuidof(PhotometricObj),
          __uuidof(LampData), __uuidof(FilterController), __uuidof(FilterObj), __uuidof(FilterRelationObj)}) {
        objects.push_back(CreateInstance<IUnknown>(classId));
    }
    return objects;
}

}  // namespace fixtara
