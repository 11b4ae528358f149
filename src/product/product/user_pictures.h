// The pictures that a host files under numbers of its own choosing.
#pragma once

#include <functional>
#include <map>

#include "com/property.h"
#include "foundation/picture/picture_container.h"

namespace fixtara {

// A number that is taken keeps its picture, whatever is added under it.
class UserPictureMap {
public:
    std::size_t size() const noexcept { return records_.size(); }

    // Counting up from the number of pictures.
    long FirstFreeIndex() const noexcept;

    void Add(long index, const wchar_t* source);
    void AddFromStream(IStream* stream);
    HRESULT Remove(long index) noexcept { return records_.erase(index) ? S_OK : kNoSuchKey; }

    // The body of a getter; `read` is given the record. A number that is not there answers kNoSuchKey.
    template <class T, class Read>
    HRESULT Get(long index, T* out, Read read) noexcept {
        if (!out) return E_POINTER;
        *out = {};
        const auto found = records_.find(index);
        return found == records_.end() ? kNoSuchKey : GetResult(out, [&] { return std::invoke(read, found->second); });
    }

    void SaveToStorage(IStorage* owner, bool withData);
    void LoadFromStorage(IStorage* owner);
    void ExportXML(const XMLNode& parent) const;
    void ImportXML(const XMLNode& element);

private:
    std::map<long, PictureContainer> records_;
};

}  // namespace fixtara
