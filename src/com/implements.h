// One list of bases that is also the answer to QueryInterface.
#pragma once

#include <type_traits>

#include "com/platform.h"

namespace fixtara {

// The interface that `I` derives from. Those of our own interfaces are made from the IDL: typelib/interfaces.h.
template <class I>
struct BaseOf {
    using Type = std::conditional_t<std::is_base_of_v<IPersist, I> && !std::is_same_v<I, IPersist>, IPersist, IUnknown>;
};

// A part is an interface, which brings its ancestors along, or a class that derives from Implements itself.
// The first part that has an interface answers for it, so the first of all gives the object its identity.
template <class... Parts>
class Implements : public Parts... {
public:
    void* FindInterface(REFIID iid) noexcept {
        void* found = nullptr;
        (void)((found = FindIn<Parts>(this, iid)) || ...);
        return found;
    }

protected:
    ~Implements() = default;

private:
    template <class Part>
    static void* FindIn(Part* part, REFIID iid) noexcept {
        if constexpr (requires { part->FindInterface(iid); }) {
            return part->FindInterface(iid);
        } else if constexpr (std::is_same_v<Part, IUnknown>) {
            return iid == IID_IUnknown ? part : nullptr;
        } else {
            return iid == IidOf<Part>() ? part : FindIn<typename BaseOf<Part>::Type>(part, iid);
        }
    }
};

}  // namespace fixtara
