// Compiled code as bytes (docs/script-format.md): writing it, and reading it
// back with every byte checked. ReadModule either returns a module the VM
// can run without further checks of its structure, or raises
// ScriptRuntimeError with the load error (InvalidHeader, VersionError,
// UnexpectedEof, InvalidType, InvalidOpcode, InvalidOperand...).
#pragma once

#include <string>

#include "pascal/Module.h"

namespace pascal {

constexpr char CodeMagic[4] = {'C', 'V', 'P', 'S'};

// Limits a loaded module must keep, so that damaged code cannot make the VM
// allocate without bound.
constexpr std::uint32_t MaxTypeValues = 1u << 20;  // values in one variable of any type
constexpr std::uint32_t MaxOperandStack = 1024;
constexpr std::uint32_t MaxSlots = 65535;

std::string WriteModule(const Module& module);
Module ReadModule(const std::string& code);

// Decodes and checks the instructions of one procedure (Verifier.cpp).
void DecodeProcedure(const Module& module, Procedure& proc, std::uint32_t procNo);

}  // namespace pascal
