#pragma once

#include <stdexcept>
#include <string>

namespace tpv::db {

/// Error numbers that callers test. They are the numbers the database
/// layer of the point-of-sale system has always reported, so that what the
/// screens and start-up do on each error is the same on every back end.
namespace err {
inline constexpr long CannotOpen = -2147467259; // 0x80004005: file missing, server unreachable
inline constexpr long LoginRefused = -2147217843; // 0x80040E4D
inline constexpr long NoSuchTable = -2147217865; // 0x80040E37
inline constexpr long NoSuchColumn = -2147217904; // 0x80040E10
inline constexpr long StatementFailed = -2147217900; // 0x80040E14: any other statement error
inline constexpr long ValueTooLong = -2147217887; // 0x80040E21: value does not fit the column
inline constexpr long ProviderNotFound = 3706;
inline constexpr long ItemNotFound = 3265; // field not in the recordset
inline constexpr long TableExists = 3010;
inline constexpr long ObjectOpen = 3705; // recordset already open
inline constexpr long ObjectClosed = 3704; // recordset not open
inline constexpr long ConnectionClosed = 3709; // connection not open
inline constexpr long NoCurrentRecord = 3021; // BOF or EOF
inline constexpr long NotUpdatable = 3251;
inline constexpr long TypeMismatch = 13;
inline constexpr long Overflow = 6;
inline constexpr long InvalidUseOfNull = 94;
} // namespace err

/// The one error type of the database layer: a number from err:: (or the
/// back end's own, kept distinct) and a readable description.
class DbError : public std::runtime_error {
public:
    DbError(long number, const std::string& description);

    long number() const noexcept { return m_number; }
    std::string description() const { return what(); }

private:
    long m_number;
};

} // namespace tpv::db
