/*
 * Carries a database error number alongside its readable description.
 */
#include "platform/db/DbError.h"

namespace tpv::db {

DbError::DbError(long number, const std::string& description)
    : std::runtime_error(description)
    , m_number(number)
{
}

} // namespace tpv::db
