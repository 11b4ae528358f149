// The children of one kind that an object owns. Each is told its position.
#pragma once

#include <vector>

#include "com/property.h"
#include "com/query.h"
#include "foundation/storage/part_damage.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "foundation/xml/xml_node.h"

namespace fixtara {

// `I` has put_index and ExportXML. Giving a child its back link is the owner's business.
template <class I>
class ChildList {
public:
    using Children = std::vector<ComPtr<I>>;

    auto begin() const noexcept { return children_.begin(); }
    auto end() const noexcept { return children_.end(); }
    std::size_t size() const noexcept { return children_.size(); }
    bool empty() const noexcept { return children_.empty(); }
    I* operator[](std::size_t index) const noexcept { return children_[index]; }

    template <class Wanted>
    HRESULT Get(long index, Wanted** out) const noexcept {
        if (!out) return E_POINTER;
        *out = nullptr;
        return IsIndexOf(index, children_) ? HandOut(children_[index], out) : kInvalidIndex;
    }

    void Add(const ComPtr<I>& child) {
        children_.push_back(child);
        Renumber(size() - 1);
    }

    // The child keeps its back link and its last position.
    HRESULT Remove(long index) noexcept {
        if (!IsIndexOf(index, children_)) return kInvalidIndex;
        const ComPtr<I> removed = children_[index];  // Released only when the list is whole again.
        children_.erase(children_.begin() + index);
        Renumber(index);
        return S_OK;
    }

    // Takes the children as they are, without telling them anything, and gives back the old ones.
    Children Exchange(Children children) noexcept { return std::exchange(children_, std::move(children)); }

    // Appends what the elements "<prefix>..." hold; one that does not load is left out.
    // Then every child of the list is handed to `adopt` and told its position.
    template <class Adopt>
    void LoadStorages(IStorage* parent, const wchar_t* prefix, Adopt&& adopt) {
        for (CStorageEnumHelper element(parent); element.Next(prefix);) {
            AttemptPart([&] {
                children_.push_back(element.IsStorage() ? CreateObjectFromStorage<I>(element.OpenStorage())
                                                        : CreateObjectFromStream<I>(element.OpenStream()));
            });
        }
        for (std::size_t i = 0; i < size(); ++i) adopt(children_[i].Get());
        Renumber(0);
    }

    // Tries every child, and then reports the first that failed.
    void SaveStorages(IStorage* parent, const wchar_t* prefix, BOOL sameAsLoad) const {
        FirstFailure steps;
        steps.Run([&] { DestroyElements(parent, prefix); });
        for (std::size_t i = 0; i < size(); ++i) {
            steps.Run([&] { SaveChildObject(parent, children_[i], ElementName(prefix, i), sameAsLoad); });
        }
        steps.Report();
    }

    void ExportXML(const XMLNode& parent) const {
        for (I* child : children_) parent.ExportChild(child);
    }

private:
    void Renumber(std::size_t from) noexcept {
        for (std::size_t i = from; i < size(); ++i) children_[i]->put_index(static_cast<long>(i));
    }

    Children children_;
};

}  // namespace fixtara
