/*
 * Hands out binding generation numbers from one atomic counter shared by the whole process.
 */
#include "expression/NameBinding.h"

#include <atomic>

namespace ff {

std::uint64_t TNameBinder::NextBindingGeneration()
{
    static std::atomic<std::uint64_t> gLast{0};
    // Starts at 1, and fetch_add gives each caller a different number, even across threads.
    return gLast.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace ff
