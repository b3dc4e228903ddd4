// libffi call of a native function with the script's argument kinds.
#include "pascal/FfiCall.h"

#include <ffi.h>

#include <cstring>

namespace pascal {

namespace {

// What an argument's entry in libffi's value array points to.
union ArgumentSlot {
  std::int32_t Int32;
  std::int64_t Int64;
  void* Pointer;
  std::uint8_t Byte;
};

ffi_type* ValueType(const FfiValue& value) {
  switch (value.index()) {
    case 1: return &ffi_type_sint32;
    case 2: return &ffi_type_sint64;
    case 3: return &ffi_type_pointer;
    case 4: return &ffi_type_uint8;
    case 5: return &ffi_type_pointer;
  }
  throw EFfiCallError("native call: an argument has no value");
}

ffi_type* ResultType(FfiType type) {
  switch (type) {
    case FfiType::None: return &ffi_type_void;
    case FfiType::Int32: return &ffi_type_sint32;
    case FfiType::Int64: return &ffi_type_sint64;
    case FfiType::Pointer: return &ffi_type_pointer;
    case FfiType::Boolean: return &ffi_type_uint8;
    case FfiType::String: return &ffi_type_pointer;
  }
  throw EFfiCallError("native call: unknown result type");
}

ffi_abi AbiOf(CallingConvention) {
  // See the header: one convention on this platform.
  return FFI_DEFAULT_ABI;
}

}  // namespace

FfiValue CallNative(void* function, CallingConvention convention, std::vector<FfiArgument>& arguments,
                    FfiType resultType) {
  if (!function) throw EFfiCallError("native call: the function address is nil");

  const std::size_t count = arguments.size();
  std::vector<ffi_type*> types(count);
  std::vector<ArgumentSlot> slots(count);
  std::vector<void*> values(count);
  std::vector<std::string> copies;  // by-value strings: the callee must not change the script's value
  copies.reserve(count);            // no reallocation, so the pointers into them stay valid
  std::vector<std::uint8_t> booleanBytes(count);  // a bool by reference: the callee writes a byte of its own

  for (std::size_t i = 0; i < count; ++i) {
    FfiValue& value = arguments[i].Value;
    ffi_type* type = ValueType(value);  // throws for an argument without a value
    types[i] = arguments[i].ByReference ? &ffi_type_pointer : type;
    values[i] = &slots[i];
    if (arguments[i].ByReference) {
      if (auto* integer = std::get_if<std::int32_t>(&value))
        slots[i].Pointer = integer;
      else if (auto* integer64 = std::get_if<std::int64_t>(&value))
        slots[i].Pointer = integer64;
      else if (auto* pointer = std::get_if<void*>(&value))
        slots[i].Pointer = pointer;
      else if (auto* text = std::get_if<std::string>(&value))
        slots[i].Pointer = text->data();
      else {
        booleanBytes[i] = std::get<bool>(value) ? 1 : 0;
        slots[i].Pointer = &booleanBytes[i];
      }
      continue;
    }
    switch (value.index()) {
      case 1: slots[i].Int32 = std::get<std::int32_t>(value); break;
      case 2: slots[i].Int64 = std::get<std::int64_t>(value); break;
      case 3: slots[i].Pointer = std::get<void*>(value); break;
      case 4: slots[i].Byte = std::get<bool>(value) ? 1 : 0; break;
      case 5: slots[i].Pointer = copies.emplace_back(std::get<std::string>(value)).data(); break;
    }
  }

  ffi_cif cif;
  if (ffi_prep_cif(&cif, AbiOf(convention), static_cast<unsigned>(count), ResultType(resultType),
                   count ? types.data() : nullptr) != FFI_OK)
    throw EFfiCallError("native call: libffi cannot prepare the call");

  // libffi widens results narrower than a register into a whole ffi_arg.
  union {
    ffi_arg Word;
    std::int64_t Int64;
    void* Pointer;
  } result{};
  ffi_call(&cif, FFI_FN(function), &result, count ? values.data() : nullptr);

  for (std::size_t i = 0; i < count; ++i) {
    if (!arguments[i].ByReference) continue;
    FfiValue& value = arguments[i].Value;
    if (std::holds_alternative<bool>(value)) {
      value = booleanBytes[i] != 0;
    } else if (auto* text = std::get_if<std::string>(&value)) {
      text->resize(std::strlen(text->c_str()));
    }
  }

  switch (resultType) {
    case FfiType::None: return std::monostate{};
    case FfiType::Int32: return static_cast<std::int32_t>(result.Word);
    case FfiType::Int64: return result.Int64;
    case FfiType::Pointer: return result.Pointer;
    case FfiType::Boolean: return static_cast<std::uint8_t>(result.Word) != 0;
    case FfiType::String: return std::string(result.Pointer ? static_cast<const char*>(result.Pointer) : "");
  }
  return std::monostate{};
}

}  // namespace pascal
