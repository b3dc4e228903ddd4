// The VM's instruction set, defined once. Each entry: name, number of
// operands (A, B, C), stack effect, comment. The stack effect lists the
// value classes popped (bottom first) and pushed, after '>':
//   i integer/ordinal  f float  s string  t set  r record or static array
//   a dynamic array  o object  m method  R reference (to the class operand B
//   names, or to the class of the slot)
// "*" marks effects that depend on operands; the verifier computes them.
// Operands are signed LEB128 in the compiled code; jump operands are byte
// offsets within the procedure, turned into instruction indices on load.
#pragma once

#include <cstdint>

namespace pascal {

// A user of the list defines a macro with four parameters and passes it as X, which is then
// expanded once per entry; tables made this way cannot get out of step. The position of an entry
// is its number in Op, so inserting, removing or reordering entries renumbers those behind them,
// and stored code with the old numbers would mean other instructions; such a change needs a new
// FormatVersion. Do not put a // comment inside the list: the backslash at the end of the line
// would make the next entry part of it.
#define CV_OPCODES(X)                                                                           \
  X(PushInt, 1, ">i", "push the integer A")                                                                    \
  X(PushInt64, 1, ">i", "push integer constant A of the pool")                                                 \
  X(PushFloat, 1, ">f", "push float constant A of the pool")                                                   \
  X(PushString, 1, ">s", "push string constant A of the pool")                                                 \
  X(PushSet, 1, ">t", "push set constant A of the pool")                                                       \
  X(PushNil, 0, ">o", "push nil (object)")                                                                     \
  X(PushNilArray, 0, ">a", "push nil (dynamic array)")                                                         \
  X(PushProc, 1, ">m", "push procedure A as method value; -1 is nil")                                          \
  X(LoadLocal, 1, "*", "push slot A (a record is copied)")                                                     \
  X(LoadLocalAddImm, 3, "*", "push integer slot A + B, truncated to ordinal kind C")                           \
  X(StoreLocal, 1, "*", "pop into slot A")                                                                     \
  X(LoadGlobal, 1, "*", "push global A")                                                                       \
  X(StoreGlobal, 1, "*", "pop into global A")                                                                  \
  X(RefLocal, 1, "*", "push a reference to slot A")                                                            \
  X(RefGlobal, 1, "*", "push a reference to global A")                                                         \
  X(LoadRef, 0, "*", "replace a reference by a copy of its variable")                                          \
  X(StoreRef, 0, "*", "pop a value and a reference; store the value there")                                    \
  X(RefField, 2, "*", "reference to record: reference to item A, of class B")                                  \
  X(RefIndex, 2, "*", "reference to static array, index: reference to item index-A, class B")                  \
  X(RefDynIndex, 1, "*", "reference to dynamic array, index: reference to the item, class A")                  \
  X(LoadField, 2, "*", "record value: its item A, of class B")                                                 \
  X(IndexStatic, 2, "*", "static array value, index: item index-A, of class B")                                \
  X(IndexDyn, 1, "*", "dynamic array, index: the item, of class A")                                            \
  X(IndexLocalDyn, 2, "*", "index: item of the dynamic array in (or referred to by) slot A, class B")          \
  X(StoreLocalDyn, 2, "*", "index, value: store into the dynamic array in (or referred to by) slot A")         \
  X(Pop, 0, "*", "drop the top value")                                                                         \
  X(Dup, 0, "*", "duplicate the top value")                                                                    \
  X(Add, 1, "ii>i", "integer +, truncated to ordinal kind A")                                                  \
  X(AddImm, 2, "i>i", "integer + A, truncated to ordinal kind B")                                              \
  X(Sub, 1, "ii>i", "integer -, truncated to ordinal kind A")                                                  \
  X(Mul, 1, "ii>i", "integer *, truncated to ordinal kind A")                                                  \
  X(IntDiv, 1, "ii>i", "div, truncated to ordinal kind A; error on zero")                                      \
  X(Mod, 1, "ii>i", "mod, truncated to ordinal kind A; error on zero")                                         \
  X(Neg, 1, "i>i", "integer negation, truncated to ordinal kind A")                                            \
  X(BitAnd, 0, "ii>i", "and")                                                                                  \
  X(BitOr, 0, "ii>i", "or")                                                                                    \
  X(BitXor, 0, "ii>i", "xor")                                                                                  \
  X(BitNot, 1, "i>i", "bitwise not, truncated to ordinal kind A")                                              \
  X(BoolNot, 0, "i>i", "Boolean not")                                                                          \
  X(Shl, 1, "ii>i", "shift left in 64 bits for ordinal kind A = S64, else 32 (count masked)")                  \
  X(Shr, 1, "ii>i", "logical shift right, as wide as Shl")                                                     \
  X(Wrap, 1, "i>i", "truncate to ordinal kind A, as a store does")                                             \
  X(Eq, 0, "ii>i", "integer =")                                                                                \
  X(Ne, 0, "ii>i", "integer <>")                                                                               \
  X(Lt, 0, "ii>i", "integer <")                                                                                \
  X(Le, 0, "ii>i", "integer <=")                                                                               \
  X(Gt, 0, "ii>i", "integer >")                                                                                \
  X(Ge, 0, "ii>i", "integer >=")                                                                               \
  X(IntToFloat, 0, "i>f", "integer to float")                                                                  \
  X(FAdd, 0, "ff>f", "float +")                                                                                \
  X(FSub, 0, "ff>f", "float -")                                                                                \
  X(FMul, 0, "ff>f", "float *")                                                                                \
  X(FDiv, 0, "ff>f", "float /; error on zero")                                                                 \
  X(FNeg, 0, "f>f", "float negation")                                                                          \
  X(FEq, 0, "ff>i", "float =")                                                                                 \
  X(FNe, 0, "ff>i", "float <>")                                                                                \
  X(FLt, 0, "ff>i", "float <")                                                                                 \
  X(FLe, 0, "ff>i", "float <=")                                                                                \
  X(FGt, 0, "ff>i", "float >")                                                                                 \
  X(FGe, 0, "ff>i", "float >=")                                                                                \
  X(Concat, 0, "ss>s", "string concatenation")                                                                 \
  X(CharToString, 0, "i>s", "a character as a string")                                                         \
  X(SEq, 0, "ss>i", "string =")                                                                                \
  X(SNe, 0, "ss>i", "string <>")                                                                               \
  X(SLt, 0, "ss>i", "string <")                                                                                \
  X(SLe, 0, "ss>i", "string <=")                                                                               \
  X(SGt, 0, "ss>i", "string >")                                                                                \
  X(SGe, 0, "ss>i", "string >=")                                                                               \
  X(CharAt, 0, "si>i", "S[i], 1-based; error out of range")                                                    \
  X(SetCharRef, 0, "*", "reference to string, index, char: S[i] := c")                                         \
  X(AppendRef, 0, "*", "reference to string, string: S := S + t in place")                                     \
  X(AppendCharRef, 0, "*", "reference to string, char: S := S + c in place")                                   \
  X(SetUnion, 0, "tt>t", "set +")                                                                              \
  X(SetDiff, 0, "tt>t", "set -")                                                                               \
  X(SetInter, 0, "tt>t", "set *")                                                                              \
  X(SetEq, 0, "tt>i", "set =")                                                                                 \
  X(SetNe, 0, "tt>i", "set <>")                                                                                \
  X(SetSub, 0, "tt>i", "set <= (subset)")                                                                      \
  X(SetSup, 0, "tt>i", "set >= (superset)")                                                                    \
  X(InSet, 0, "it>i", "element in set")                                                                        \
  X(SetAdd, 0, "ti>t", "set with one more element")                                                            \
  X(SetAddRange, 0, "tii>t", "set with the elements of a range")                                               \
  X(ObjEq, 0, "oo>i", "same object")                                                                           \
  X(ObjNe, 0, "oo>i", "other object")                                                                          \
  X(ObjIs, 1, "o>i", "object is of class import A (nil: false)")                                               \
  X(ObjAs, 1, "o>o", "object as class import A; error when it is not")                                         \
  X(MethodEq, 0, "mm>i", "same procedure")                                                                     \
  X(MethodNe, 0, "mm>i", "other procedure")                                                                    \
  X(New, 1, "*", "arguments: new object through constructor import A")                                         \
  X(Free, 0, "o>", "destroy the object (nil: nothing)")                                                        \
  X(CallMethod, 1, "*", "object, arguments: call method import A")                                             \
  X(GetProp, 1, "*", "object, index arguments: property read import A")                                        \
  X(SetProp, 1, "*", "object, index arguments, value: property write import A")                                \
  X(ArrayLength, 0, "a>i", "length of a dynamic array")                                                        \
  X(SetArrayLength, 1, "*", "reference to dynamic array of type A, length")                                    \
  X(ConstArrayNew, 0, ">a", "empty array of const")                                                            \
  X(ConstArrayAdd, 1, "*", "array of const, value of kind A: the array with the value added")                  \
  X(Call, 1, "*", "arguments: call procedure A")                                                               \
  X(CallNative, 1, "*", "arguments: call native import A")                                                     \
  X(CallDll, 1, "*", "arguments: call DLL import A")                                                           \
  X(CallBuiltin, 1, "*", "arguments: call built-in A")                                                         \
  X(CallIndirect, 1, "*", "method value, arguments: call it with signature A")                                 \
  X(Return, 0, "*", "return from the procedure (the stack must be empty)")                                     \
  X(Jump, 1, "*", "jump to A")                                                                                 \
  X(JumpIfFalse, 1, "*", "pop an integer; jump to A when it is 0")                                             \
  X(JumpIfTrue, 1, "*", "pop an integer; jump to A when it is not 0")                                          \
  X(JumpUnlessEq, 1, "*", "pop two integers; jump to A unless they are =")                                     \
  X(JumpUnlessNe, 1, "*", "pop two integers; jump to A unless they are <>")                                    \
  X(JumpUnlessLt, 1, "*", "pop two integers; jump to A unless the lower is <")                                 \
  X(JumpUnlessLe, 1, "*", "pop two integers; jump to A unless the lower is <=")                                \
  X(JumpUnlessGt, 1, "*", "pop two integers; jump to A unless the lower is >")                                 \
  X(JumpUnlessGe, 1, "*", "pop two integers; jump to A unless the lower is >=")                                \
  X(JumpUnlessLocalEq, 3, "*", "jump to C unless integer slot A = B")                                          \
  X(JumpUnlessLocalNe, 3, "*", "jump to C unless integer slot A <> B")                                         \
  X(JumpUnlessLocalLt, 3, "*", "jump to C unless integer slot A < B")                                          \
  X(JumpUnlessLocalLe, 3, "*", "jump to C unless integer slot A <= B")                                         \
  X(JumpUnlessLocalGt, 3, "*", "jump to C unless integer slot A > B")                                          \
  X(JumpUnlessLocalGe, 3, "*", "jump to C unless integer slot A >= B")                                         \
  X(ForStep, 3, "*", "slot A <> slot B: add 1 to slot A and jump to C")                                        \
  X(ForStepDown, 3, "*", "slot A <> slot B: subtract 1 from slot A and jump to C")                             \
  X(ForStepGlobal, 3, "*", "global A <> slot B: add 1 to global A and jump to C")                              \
  X(ForStepDownGlobal, 3, "*", "global A <> slot B: subtract 1 from global A and jump to C")                   \
  X(IncLocal, 3, "*", "slot A := Wrap(slot A + B, ordinal kind C)")                                            \
  X(TryExcept, 1, "*", "protect what follows; on an exception go to A")                                        \
  X(TryFinally, 1, "*", "protect what follows; on an exception run the finally part at A")                     \
  X(PopTry, 1, "*", "end of the protected part; A = 1 enters a finally part normally")                         \
  X(PopException, 0, "*", "leave an except or finally part: forget its exception")                             \
  X(EndFinally, 0, "*", "end of a finally part: raise its exception again if it had one")                      \
  X(Raise, 0, "s>", "raise a script exception with the message")                                               \
  X(RaiseCode, 0, "is>", "raise a run-time error of code and message")                                         \
  X(Reraise, 0, "*", "raise the exception being handled again")

// The number of an instruction fits one byte. Count comes after the last entry and so equals the
// number of instructions; it is no instruction itself, and a byte stands for one exactly when it
// is below Count. The list can hold at most 255 entries, because Count needs a value of its own in
// the 8-bit type and the compiler rejects an enumerator that does not fit. Keep Count last, or the
// comparison with it loses its meaning.
enum class Op : std::uint8_t {
// Keeps the name and drops the other three arguments. The name becomes an enumerator, so it must
// be unique in the list and may not be a C++ keyword. Because the enum is scoped, short names such
// as New, Free, Add and Raise stay inside Op and do not clash with functions or macro-free names
// elsewhere; they are written Op::Add.
#define CV_OPCODE_ENUM(name, operands, effect, comment) name,
  // Expands to "PushInt, PushInt64, PushFloat," and so on up to "Reraise,", numbered from 0:
  // PushInt is 0, PushInt64 1, PushFloat 2, PushString 3. The comma after the last name separates
  // it from Count. The helper macro is removed right after its use, so it does not reach the files
  // that include this header.
  CV_OPCODES(CV_OPCODE_ENUM)
#undef CV_OPCODE_ENUM
      Count
};

// The fixed facts about one instruction, in the order of the first three arguments of X. The
// fourth, the description, has no field here and serves readers of the list. A decoder needs
// Operands to know where the next instruction begins; a stack check needs Effect.
struct OpInfo {
  // A plain pointer that the record does not own, so the text must live as long as the record, as
  // a string literal does.
  const char* Name;
  // From 0 to 3 in the list. The operands present fill A first, then B, then C. The same meaning
  // does not keep the same place: the ordinal kind is A for Add, B for AddImm and C for
  // LoadLocalAddImm, because the latter two first name an amount, or a slot and an amount. Code
  // that treats several instructions alike has to pick the operand for each one.
  int Operands;
  // The last letter before '>' is the top of the stack. "si>i" (CharAt) has the index above the
  // string, and "tii>t" (SetAddRange) pops two integers and the set below them, then pushes one
  // set, so the stack gets two values lower. Watch the order in similar entries: InSet is "it>i"
  // with the set on top, while SetAdd is "ti>t" with the element on top. An entry that is "*"
  // gives no letters at all and must be handled by instruction, so test for it before reading the
  // text as a list.
  const char* Effect;
};

// Returns a reference, so a lookup copies nothing. Op::Count and higher numbers have no entry in
// the list; compare a byte taken from code with Op::Count before using it as an Op.
const OpInfo& InfoOf(Op op);

// The operand (0 for A, 2 for C) that is a jump target, or -1.
int JumpOperand(Op op);

// One decoded instruction. Jump targets are instruction indices.
struct Instr {
  // Has no default value, unlike the operands, so whoever makes an Instr must set it before it is
  // read. Operands that the instruction does not use stay 0, and 0 is also a valid slot, index or
  // jump target; whether an operand counts can therefore be told from the number of operands in
  // the list, not from its value.
  Op Code;
  // Signed, because some instructions need negative values: PushProc takes -1 for nil, and
  // RefIndex subtracts A as the lower bound, so for an array -2..2 with A = -2 the index 0 gives
  // item 0 - (-2) = 2. PushInt carries its number here, which limits it to 32 bits; 5000000000
  // does not fit and has to go through the constant pool with PushInt64. For Jump, the conditional
  // jumps that take their values from the stack, TryExcept and TryFinally, A is the jump target.
  std::int32_t A = 0;
  // Its meaning changes between instructions that look alike. In the JumpUnlessLocal group B is
  // the number to compare with: JumpUnlessLocalLt with A = 2, B = 10, C = 7 goes on while slot 2
  // is below 10 and otherwise jumps to instruction 7. In the ForStep group B is a slot that holds
  // the limit. For RefField, RefIndex and the item loads it is the class of the item.
  std::int32_t B = 0;
  // The jump target of the JumpUnlessLocal and ForStep groups, but an ordinal kind for
  // LoadLocalAddImm and IncLocal. ForStep compares before it adds: with 1 in slot A and 3 in slot
  // B it makes 2 and jumps, makes 3 and jumps, then finds them equal and goes on. The counter thus
  // never passes the limit, even when that is the highest value of its type. As the test is for
  // inequality and not for order, a loop that must run zero times has to be skipped before its
  // first ForStep.
  std::int32_t C = 0;
};

}  // namespace pascal
