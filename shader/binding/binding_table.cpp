#include "binding_table.h"

#include <type_traits>

#include "binding_messages.h"
#include "binding_platform.h"
#include "late_binding.h"
#include "shader_export.h"

namespace napsheen::binding {

// Constant-initialised: the library runs no code when it is loaded.
std::atomic<void*> slot_table[kSlotCount] = {};
std::atomic<void*> host_module{nullptr};

void* look_up(Slot slot, const char* name)
{
    void* const module = host_module.load(std::memory_order_seq_cst);
    if (module == nullptr)
        report_null_handle(); // and look up regardless: the platform decides what the null handle finds
    void* const address = find_export(module, name);
    if (address == nullptr) {
        report_failed_lookup(name, module, last_error()); // a failed lookup never stores
        return nullptr;
    }
    // Racing stubs all store the same address.
    std::atomic<void*>& bound = slot_table[slot];
    bound.store(address, std::memory_order_seq_cst);
    // A module handed during the lookup may have emptied the slot before the
    // store: empty it again, or the old module's function stays bound. All
    // seq_cst, so a handle still unchanged here is emptied after the store.
    if (host_module.load(std::memory_order_seq_cst) != module) {
        void* expected = address;
        bound.compare_exchange_strong(expected, nullptr, std::memory_order_seq_cst);
    }
    return address; // this call still goes where its lookup led
}

} // namespace napsheen::binding

// The handle is stored before the slots are emptied, so a stub that finds its
// slot empty looks its function up in the new module.
MI_SHADER_EXPORT miInteger miSetModuleHandle(void* module)
{
    using namespace napsheen::binding;
    host_module.store(module, std::memory_order_seq_cst);
    for (std::atomic<void*>& slot : slot_table)
        slot.store(nullptr, std::memory_order_seq_cst);
    return 0;
}

static_assert(std::is_same_v<decltype(miSetModuleHandle), miSetModuleHandle_fn>, "the signature hosts look up");
