/*
 * Makes realm pools, and wraps the heap in a shared_ptr that owns and deletes nothing.
 */
#include "ZarpySaver/classes/savers/duck/DuckPool.h"

namespace saver {

DuckPool makeDuckPool() { return std::make_shared<std::pmr::unsynchronized_pool_resource>(); }

DuckPool heapDuckPool() { return DuckPool(DuckPool(), std::pmr::new_delete_resource()); }

}  // namespace saver
