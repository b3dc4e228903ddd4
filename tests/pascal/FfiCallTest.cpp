// Native calls through libffi with real C functions: our own (argument
// passing, results, buffers filled by the callee) and the C library's.
#include "pascal/FfiCall.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pascal {
namespace {

// The order of the operands matters: 5 and 12 give -7, while swapped arguments would give 7.
std::int32_t Subtract(std::int32_t a, std::int32_t b) { return a - b; }

// Eight 64-bit arguments: the last two travel on the stack, not in registers.
std::int64_t WeightedSum(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e,
                         std::int64_t f, std::int64_t g, std::int64_t h) {
  // Each position has its own weight, so arguments that arrive in the wrong order change the sum.
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h;
}

// Every kind at once, each checked by the callee.
std::int32_t Describe(std::int32_t number, std::int64_t big, bool flag, const char* text, void* pointer) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%d %lld %d %s %p", number, static_cast<long long>(big), flag ? 1 : 0, text,
                pointer);
  // The callee reports the length of its formatted text, which the test compares with the same
  // text formatted on its own side.
  return static_cast<std::int32_t>(std::strlen(buffer));
}

// The conversion extends the sign, so -3 must fill the upper half of the 64-bit result as well.
std::int64_t WidenNegative(std::int32_t value) { return value; }
bool IsPositive(std::int32_t value) { return value > 0; }
std::int32_t Negate(bool value) { return value ? 0 : 1; }
const char* Greeting() { return "hello from C"; }
const char* NoText() { return nullptr; }
void* Identity(void* pointer) { return pointer; }

// Shared by two tests: CountCall increments it, and SwapPointer uses its address as a recognisable
// value.
int procedureCalls = 0;
void CountCall() { ++procedureCalls; }

// A Windows-style buffer API: copies into the caller's buffer, returns the length.
std::int32_t GetDirectoryName(char* buffer, std::int32_t size) {
  const char* name = "C:\\Program Files";
  // Writes at most size - 1 characters and a NUL. The result is the full length of the name, 16,
  // even when the text was cut.
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", name);
  return static_cast<std::int32_t>(std::strlen(name));
}

void UpperInPlace(char* text) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

void AddTen(std::int32_t* value) { *value += 10; }
void Square64(std::int64_t* value) { *value *= *value; }
void Flip(bool* value) { *value = !*value; }
void SwapPointer(void** pointer) { *pointer = &procedureCalls; }

// The auto parameter accepts a function of any signature, and its name decays to a pointer. The
// signature is lost here, so the argument and result kinds given to the call must match the
// function.
void* Address(auto function) { return reinterpret_cast<void*>(function); }

// The parameter is the calling convention, so each test below runs once per convention. Call takes
// its arguments by value and drops them; tests that look at changed arguments use CallNative with
// a vector of their own.
class FfiCallTest : public ::testing::TestWithParam<CallingConvention> {
 protected:
  FfiValue Call(void* function, std::vector<FfiArgument> arguments, FfiType result) {
    return CallNative(function, GetParam(), arguments, result);
  }
};

TEST_P(FfiCallTest, IntegersGoInAndComeBack) {
  EXPECT_EQ(std::get<std::int32_t>(Call(Address(Subtract), {{std::int32_t{5}}, {std::int32_t{12}}}, FfiType::Int32)),
            -7);
  std::vector<FfiArgument> eight(8);
  // The values are too large for 32 bits, so an argument cut to half its width would show in the
  // sum.
  for (std::int64_t i = 1; i <= 8; ++i) eight[static_cast<std::size_t>(i - 1)].Value = i * 1000000000000LL;
  // Argument i is i times 10^12 and has weight i, so the factor is 1 + 4 + 9 + ... + 64 = 204.
  EXPECT_EQ(std::get<std::int64_t>(Call(Address(WeightedSum), eight, FfiType::Int64)), 204 * 1000000000000LL);
  EXPECT_EQ(std::get<std::int64_t>(Call(Address(WidenNegative), {{std::int32_t{-3}}}, FfiType::Int64)), -3);
}

TEST_P(FfiCallTest, EveryArgumentKindReachesTheCallee) {
  int marker = 0;
  char expected[128];
  // Same format and same values as in Describe. 1LL << 40 does not fit in 32 bits, and the address
  // of marker stands for a real pointer.
  std::snprintf(expected, sizeof expected, "%d %lld %d %s %p", -42, 1LL << 40, 1, "text", static_cast<void*>(&marker));
  FfiValue result = Call(Address(Describe),
                         {{std::int32_t{-42}}, {std::int64_t{1LL << 40}}, {true}, {std::string("text")},
                          {static_cast<void*>(&marker)}},
                         FfiType::Int32);
  EXPECT_EQ(std::get<std::int32_t>(result), static_cast<std::int32_t>(std::strlen(expected)));
}

TEST_P(FfiCallTest, BooleansCrossAsOneByte) {
  EXPECT_TRUE(std::get<bool>(Call(Address(IsPositive), {{std::int32_t{3}}}, FfiType::Boolean)));
  EXPECT_FALSE(std::get<bool>(Call(Address(IsPositive), {{std::int32_t{-3}}}, FfiType::Boolean)));
  // Passes the Boolean as an argument, where the two checks above return one as a result.
  EXPECT_EQ(std::get<std::int32_t>(Call(Address(Negate), {{false}}, FfiType::Int32)), 1);
  EXPECT_EQ(std::get<std::int32_t>(Call(Address(Negate), {{true}}, FfiType::Int32)), 0);
}

TEST_P(FfiCallTest, StringAndPointerResults) {
  EXPECT_EQ(std::get<std::string>(Call(Address(Greeting), {}, FfiType::String)), "hello from C");
  // A null result becomes an empty string.
  EXPECT_EQ(std::get<std::string>(Call(Address(NoText), {}, FfiType::String)), "");
  int marker = 0;
  EXPECT_EQ(std::get<void*>(Call(Address(Identity), {{static_cast<void*>(&marker)}}, FfiType::Pointer)), &marker);
}

TEST_P(FfiCallTest, ProcedureHasNoResult) {
  // The counter is global and this test runs under both conventions in one process, so it starts
  // from zero to prove exactly one call.
  procedureCalls = 0;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Call(Address(CountCall), {}, FfiType::None)));
  EXPECT_EQ(procedureCalls, 1);
}

TEST_P(FfiCallTest, CLibraryFunctions) {
  // strlen returns size_t, which is read as Int64 because both are 64 bits wide here.
  EXPECT_EQ(std::get<std::int64_t>(Call(Address(std::strlen), {{std::string("hello")}}, FfiType::Int64)), 5);
  // An empty string still reaches the callee as a pointer to a NUL, which strlen needs to return
  // 0.
  EXPECT_EQ(std::get<std::int64_t>(Call(Address(std::strlen), {{std::string()}}, FfiType::Int64)), 0);
  EXPECT_EQ(std::get<std::int32_t>(Call(Address(std::atoi), {{std::string("-123")}}, FfiType::Int32)), -123);
  FfiValue order = Call(Address(std::strcmp), {{std::string("abc")}, {std::string("abd")}}, FfiType::Int32);
  // The C standard fixes only the sign of strcmp's result, not its size.
  EXPECT_LT(std::get<std::int32_t>(order), 0);
}

TEST_P(FfiCallTest, ByReferenceStringIsABufferCutAtItsNul) {
  // The second member marks the argument as passed by reference. The string's length is the room
  // the callee gets, so it is filled with 260 spaces before the call and comes back 16 characters
  // long.
  std::vector<FfiArgument> arguments{{std::string(260, ' '), true}, {std::int32_t{260}}};
  FfiValue length = CallNative(Address(GetDirectoryName), GetParam(), arguments, FfiType::Int32);
  EXPECT_EQ(std::get<std::int32_t>(length), 16);
  EXPECT_EQ(std::get<std::string>(arguments[0].Value), "C:\\Program Files");

  // A buffer too small: the callee stops at its end, the text is what fits.
  arguments = {{std::string(5, ' '), true}, {std::int32_t{6}}};
  // Size 6 counts the string's 5 characters and its terminator. snprintf writes "C:\Pr" and puts
  // the NUL in the sixth byte, so nothing is written past the end.
  CallNative(Address(GetDirectoryName), GetParam(), arguments, FfiType::Int32);
  EXPECT_EQ(std::get<std::string>(arguments[0].Value), "C:\\Pr");
}

TEST_P(FfiCallTest, ByValueStringIsACopy) {
  std::vector<FfiArgument> arguments{{std::string("keep me")}};
  CallNative(Address(UpperInPlace), GetParam(), arguments, FfiType::None);
  EXPECT_EQ(std::get<std::string>(arguments[0].Value), "keep me");
  // The same argument and callee again, with only the flag changed, so the flag alone decides
  // whether the change comes back.
  arguments[0].ByReference = true;
  CallNative(Address(UpperInPlace), GetParam(), arguments, FfiType::None);
  EXPECT_EQ(std::get<std::string>(arguments[0].Value), "KEEP ME");
}

TEST_P(FfiCallTest, ByReferenceScalarsComeBackChanged) {
  int marker = 0;
  std::vector<FfiArgument> arguments{{std::int32_t{5}, true}};
  CallNative(Address(AddTen), GetParam(), arguments, FfiType::None);
  EXPECT_EQ(std::get<std::int32_t>(arguments[0].Value), 15);
  arguments = {{std::int64_t{3000000000LL}, true}};
  CallNative(Address(Square64), GetParam(), arguments, FfiType::None);
  // The square of 3 * 10^9 is 9 * 10^18, just below the largest signed 64-bit value of about 9.22
  // * 10^18.
  EXPECT_EQ(std::get<std::int64_t>(arguments[0].Value), 9000000000000000000LL);
  arguments = {{false, true}};
  CallNative(Address(Flip), GetParam(), arguments, FfiType::None);
  EXPECT_TRUE(std::get<bool>(arguments[0].Value));
  arguments = {{static_cast<void*>(&marker), true}};
  CallNative(Address(SwapPointer), GetParam(), arguments, FfiType::None);
  // The pointer went in as the address of marker, so this address can only come from the callee.
  EXPECT_EQ(std::get<void*>(arguments[0].Value), &procedureCalls);
}

TEST_P(FfiCallTest, CallsThatCannotBeMadeRaise) {
  EXPECT_THROW(Call(nullptr, {}, FfiType::None), EFfiCallError);
  // A monostate has no native form to pass, so the call is refused with an exception and AddTen
  // never gets a pointer to follow.
  EXPECT_THROW(Call(Address(AddTen), {{std::monostate{}}}, FfiType::None), EFfiCallError);
}

INSTANTIATE_TEST_SUITE_P(BothConventions, FfiCallTest,
                         ::testing::Values(CallingConvention::Stdcall, CallingConvention::Cdecl),
                         [](const auto& info) {
                           // The returned text becomes the last part of the test name, as in
                           // BooleansCrossAsOneByte/Stdcall. gtest wants these names to be unique
                           // and made of letters and digits.
                           return info.param == CallingConvention::Stdcall ? std::string("Stdcall")
                                                                            : std::string("Cdecl");
                         });

}  // namespace
}  // namespace pascal
