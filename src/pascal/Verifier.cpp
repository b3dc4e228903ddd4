// Decodes a procedure's instructions and proves them safe to run: every
// opcode known, every operand in range (slots, globals, constants,
// procedures, imports, types), every jump on an instruction, and the value
// classes on the operand stack the same on every path to an instruction,
// matching what each instruction pops. What the VM still checks at run
// time is only what depends on data: items of records and arrays, indexes,
// nil, the exception state.
#include <deque>
#include <optional>
#include <unordered_map>

#include "pascal/Builtins.h"
#include "pascal/ByteReader.h"
#include "pascal/ModuleFormat.h"

namespace pascal {

namespace {

// A class is a ValueTag in the low bits, with this bit added for a reference to a variable of that
// class. The tags end at 10, so the two cannot collide: a string is 6 and a reference to a string
// is 0x86.
constexpr std::uint8_t RefFlag = 0x80;
using Class = std::uint8_t;
using Stack = std::vector<Class>;

Class ClassOf(ValueTag tag) { return static_cast<Class>(tag); }

// The cast keeps just the low byte, so 257 would look like Int (1). The range test on the full
// number turns it down. Empty and both reference tags are refused, as is a number that already
// carries RefFlag.
bool IsValueClass(std::int32_t c) {
  switch (static_cast<ValueTag>(c)) {
    case ValueTag::Int:
    case ValueTag::Float:
    case ValueTag::Object:
    case ValueTag::Method:
    case ValueTag::String:
    case ValueTag::Set:
    case ValueTag::Record:
    case ValueTag::Array:
      return c >= 0 && c <= static_cast<int>(ValueTag::ElementRef);
    default:
      return false;
  }
}

// Translates one letter of an effect string, as read by Effect(). The capital S is the one letter
// for a reference; an unknown letter gives 0, the class of Empty.
Class LetterClass(char letter) {
  switch (letter) {
    case 'i':
      return ClassOf(ValueTag::Int);
    case 'f':
      return ClassOf(ValueTag::Float);
    case 's':
      return ClassOf(ValueTag::String);
    case 't':
      return ClassOf(ValueTag::Set);
    case 'r':
      return ClassOf(ValueTag::Record);
    case 'a':
      return ClassOf(ValueTag::Array);
    case 'o':
      return ClassOf(ValueTag::Object);
    case 'm':
      return ClassOf(ValueTag::Method);
    case 'S':
      return ClassOf(ValueTag::String) | RefFlag;
    default:
      return 0;
  }
}

// Checks one procedure and writes its results into it: Decode() fills Instrs and Offsets, Flow()
// sets MaxStack. A failure is thrown as ScriptRuntimeError and leaves the procedure partly filled.
class ProcVerifier {
 public:
  ProcVerifier(const Module& module, Procedure& proc, std::uint32_t procNo)
      : m_(module), p_(proc), procNo_(procNo) {}

  // The order matters: Flow() indexes Instrs and follows jump operands that Decode() has already
  // turned into instruction indexes.
  void Run() {
    Decode();
    Flow();
  }

 private:
  // Turns the instruction index back into a byte offset for the message. An index past the decoded
  // instructions, as for an empty procedure, is reported as the end of the code.
  [[noreturn]] void Fail(std::size_t instr, const std::string& what) const {
    std::uint32_t offset = instr < p_.Offsets.size() ? p_.Offsets[instr] : static_cast<std::uint32_t>(p_.Code.size());
    throw ScriptRuntimeError(ErrorCode::InvalidOperand, ErrorText(ErrorCode::InvalidOperand) + ": procedure " +
                                                            std::to_string(procNo_) + " at " + std::to_string(offset) +
                                                            ": " + what);
  }

  // Works in two passes, because a forward jump names a byte offset whose instruction has not been
  // decoded yet.
  void Decode() {
    ByteReader r(p_.Code);
    std::unordered_map<std::uint32_t, std::uint32_t> indexOf;
    p_.Instrs.clear();
    p_.Offsets.clear();
    while (!r.AtEnd()) {
      auto offset = static_cast<std::uint32_t>(r.Offset());
      std::uint8_t code = r.U8();
      // This test has to come before the cast and the InfoOf() lookup. The VM also uses the opcode
      // as a bare index into its label table.
      if (code >= static_cast<std::uint8_t>(Op::Count))
        throw ScriptRuntimeError(ErrorCode::InvalidOpcode, ErrorText(ErrorCode::InvalidOpcode) + ": procedure " +
                                                               std::to_string(procNo_) + " at " +
                                                               std::to_string(offset));
      Instr in{static_cast<Op>(code)};
      int operands = InfoOf(in.Code).Operands;
      if (operands > 0) in.A = r.Leb();
      if (operands > 1) in.B = r.Leb();
      if (operands > 2) in.C = r.Leb();
      // Holds the offsets where instructions start, so a jump into the middle of an instruction
      // finds no entry.
      indexOf[offset] = static_cast<std::uint32_t>(p_.Instrs.size());
      p_.Instrs.push_back(in);
      p_.Offsets.push_back(offset);
    }
    if (p_.Instrs.empty()) Fail(0, "empty procedure");
    for (std::size_t i = 0; i < p_.Instrs.size(); ++i) {
      Instr& in = p_.Instrs[i];
      const int operand = JumpOperand(in.Code);
      if (operand < 0) continue;
      // The target sits in A for plain jumps and in C for the fused ones, whose A and B are taken.
      // With instructions at offsets 0, 2 and 5, a jump to 5 is rewritten to index 2 and a jump to
      // 3 fails.
      std::int32_t* target = operand == 0 ? &in.A : &in.C;
      auto it = indexOf.find(static_cast<std::uint32_t>(*target));
      if (*target < 0 || it == indexOf.end()) Fail(i, "jump to no instruction");
      *target = static_cast<std::int32_t>(it->second);
    }
  }

  // A by-reference parameter has RefFlag in its class, so loading such a slot pushes a reference,
  // which LoadRef or StoreRef must then follow.
  Class SlotClass(std::size_t at, std::int32_t slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= p_.Slots.size()) Fail(at, "slot out of range");
    const SlotSpec& s = p_.Slots[slot];
    return ClassOf(m_.TagOfType(s.Type)) | (s.ByRef ? RefFlag : 0);
  }

  Class GlobalClass(std::size_t at, std::int32_t g) const {
    if (g < 0 || static_cast<std::size_t>(g) >= m_.Globals.size()) Fail(at, "global out of range");
    return ClassOf(m_.TagOfType(m_.Globals[g].Type));
  }

  // An index within range still fails when the import is of another kind, since the opcode decides
  // how the VM lays out the call.
  const Import& ImportOf(std::size_t at, std::int32_t index, ImportKind kind) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_.Imports.size() || m_.Imports[index].Kind != kind)
      Fail(at, "no such import");
    return m_.Imports[index];
  }

  // The match is exact: an integer does not pass for a float, nor a reference for its value.
  // Conversions need their own instructions. Objects form a single class here, whatever their
  // script class is.
  void Pop(std::size_t at, Stack& s, Class expected) const {
    if (s.empty()) Fail(at, "stack underflow");
    if (s.back() != expected) Fail(at, "type mismatch on the stack");
    s.pop_back();
  }

  // Serves the instructions whose effect depends on what they find on the stack, such as Dup and
  // LoadRef.
  Class PopAny(std::size_t at, Stack& s) const {
    if (s.empty()) Fail(at, "stack underflow");
    Class c = s.back();
    s.pop_back();
    return c;
  }

  void Push(std::size_t at, Stack& s, Class c) const {
    if (s.size() >= MaxOperandStack) Fail(at, "operand stack too deep");
    s.push_back(c);
  }

  Class ParamClass(const ParamSpec& p) const { return ClassOf(m_.TagOfType(p.Type)) | (p.ByRef ? RefFlag : 0); }

  // Arguments are pushed from left to right, so they are popped from the last to the first.
  // extraBelow works as a yes or no: if set, one value of class extra lies beneath the arguments.
  // For an object with parameters (Int, String), String goes first, then Int, then Object.
  void CallEffect(std::size_t at, Stack& s, const Signature& sig, std::size_t extraBelow = 0, Class extra = 0) const {
    for (auto it = sig.Params.rbegin(); it != sig.Params.rend(); ++it) Pop(at, s, ParamClass(*it));
    if (extraBelow) Pop(at, s, extra);
    if (sig.HasResult) Push(at, s, ClassOf(m_.TagOfType(sig.Result)));
  }

  // The letters before '>' are popped from right to left, since the rightmost is the top of the
  // stack; those after it are pushed in order. For "si>s" the integer is popped, then the string,
  // and a string is pushed. Without an arrow nothing is pushed.
  void Effect(std::size_t at, const char* effect, Stack& s) const {
    const char* arrow = effect;
    while (*arrow && *arrow != '>') ++arrow;
    for (const char* c = arrow - 1; c >= effect; --c) Pop(at, s, LetterClass(*c));
    if (*arrow == '>')
      for (const char* c = arrow + 1; *c; ++c) Push(at, s, LetterClass(*c));
  }

  void NeedValueClass(std::size_t at, std::int32_t c) const {
    if (!IsValueClass(c)) Fail(at, "bad value class");
  }

  // The VM casts this operand to OrdinalKind without a test of its own, so the range has to be
  // settled here.
  void NeedKind(std::size_t at, std::int32_t kind) const {
    if (kind < 0 || kind >= static_cast<int>(OrdinalKind::Count)) Fail(at, "bad ordinal kind");
  }

  // Used for procedures, types and signatures too, although the message speaks of constants.
  void NeedIndex(std::size_t at, std::int32_t index, std::size_t size) const {
    if (index < 0 || static_cast<std::size_t>(index) >= size) Fail(at, "constant out of range");
  }

  // Applies instruction `at` to s; returns whether control may fall through
  // and adds jump targets to `targets`.
  bool Step(std::size_t at, Stack& s, std::vector<std::int32_t>& targets) const {
    const Instr& in = p_.Instrs[at];
    const Class I = ClassOf(ValueTag::Int);
    // A case that ends in break has checked its operands and leaves the stack to the effect string
    // applied after the switch. A case that returns has done its own pops and pushes, so a break
    // there would apply a second effect.
    switch (in.Code) {
      case Op::PushInt64:
        NeedIndex(at, in.A, m_.Ints.size());
        break;
      case Op::PushFloat:
        NeedIndex(at, in.A, m_.Floats.size());
        break;
      case Op::PushString:
        NeedIndex(at, in.A, m_.Strings.size());
        break;
      case Op::PushSet:
        NeedIndex(at, in.A, m_.Sets.size());
        break;
      case Op::PushProc:
        // The operand -1 stands for nil; the VM turns it into NoProc.
        if (in.A != -1) NeedIndex(at, in.A, m_.Procs.size());
        break;
      case Op::LoadLocal:
        Push(at, s, SlotClass(at, in.A));
        return true;
      case Op::StoreLocal:
        Pop(at, s, SlotClass(at, in.A));
        return true;
      case Op::LoadGlobal:
        Push(at, s, GlobalClass(at, in.A));
        return true;
      case Op::StoreGlobal:
        Pop(at, s, GlobalClass(at, in.A));
        return true;
      case Op::RefLocal: {
        Class c = SlotClass(at, in.A);
        // The slot already holds a reference, and the VM's Deref() follows a single level. Such a
        // slot is passed on with LoadLocal instead.
        if (c & RefFlag) Fail(at, "reference to a reference");
        Push(at, s, c | RefFlag);
        return true;
      }
      case Op::RefGlobal:
        Push(at, s, GlobalClass(at, in.A) | RefFlag);
        return true;
      case Op::LoadRef: {
        Class c = PopAny(at, s);
        if (!(c & RefFlag)) Fail(at, "not a reference");
        Push(at, s, c & ~RefFlag);
        return true;
      }
      // The value on top sets the class that the reference beneath must have: storing an Int (1)
      // needs 0x81 below it.
      case Op::StoreRef: {
        Class v = PopAny(at, s);
        if (v & RefFlag) Fail(at, "storing a reference");
        Pop(at, s, v | RefFlag);
        return true;
      }
      // The stack model knows that this is a record but not which one, so operand B states the
      // field's class. The VM compares it with the real item through CheckTag().
      case Op::RefField:
        NeedValueClass(at, in.B);
        Pop(at, s, ClassOf(ValueTag::Record) | RefFlag);
        Push(at, s, static_cast<Class>(in.B) | RefFlag);
        return true;
      // Operand A is the array's low bound. It needs no check, because the VM subtracts it and
      // tests the result against the item count.
      case Op::RefIndex:
        NeedValueClass(at, in.B);
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::Record) | RefFlag);
        Push(at, s, static_cast<Class>(in.B) | RefFlag);
        return true;
      // Dynamic arrays start at index 0, so there is no low bound and the item class moves to
      // operand A.
      case Op::RefDynIndex:
        NeedValueClass(at, in.A);
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::Array) | RefFlag);
        Push(at, s, static_cast<Class>(in.A) | RefFlag);
        return true;
      case Op::LoadField:
        NeedValueClass(at, in.B);
        Pop(at, s, ClassOf(ValueTag::Record));
        Push(at, s, static_cast<Class>(in.B));
        return true;
      case Op::IndexStatic:
        NeedValueClass(at, in.B);
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::Record));
        Push(at, s, static_cast<Class>(in.B));
        return true;
      case Op::IndexDyn:
        NeedValueClass(at, in.A);
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::Array));
        Push(at, s, static_cast<Class>(in.A));
        return true;
      case Op::IndexLocalDyn:
        NeedValueClass(at, in.B);
        // RefFlag is masked out so that an array passed by reference is accepted too; the VM
        // follows the reference when it finds one.
        if ((SlotClass(at, in.A) & ~RefFlag) != ClassOf(ValueTag::Array)) Fail(at, "slot is no dynamic array");
        Pop(at, s, I);
        Push(at, s, static_cast<Class>(in.B));
        return true;
      case Op::StoreLocalDyn:
        NeedValueClass(at, in.B);
        if ((SlotClass(at, in.A) & ~RefFlag) != ClassOf(ValueTag::Array)) Fail(at, "slot is no dynamic array");
        Pop(at, s, static_cast<Class>(in.B));
        Pop(at, s, I);
        return true;
      case Op::Pop:
        PopAny(at, s);
        return true;
      case Op::Dup: {
        Class c = PopAny(at, s);
        Push(at, s, c);
        Push(at, s, c);
        return true;
      }
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::IntDiv:
      case Op::Mod:
      case Op::Neg:
      case Op::BitNot:
      case Op::Shl:
      case Op::Shr:
      case Op::Wrap:
        NeedKind(at, in.A);
        break;
      // Operand A is the number to add, which may have any value; the kind is in B.
      case Op::AddImm:
        NeedKind(at, in.B);
        break;
      // From the top down: the character code, the index, and the reference to the string.
      case Op::SetCharRef:
        Pop(at, s, I);
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::String) | RefFlag);
        return true;
      case Op::AppendRef:
        Pop(at, s, ClassOf(ValueTag::String));
        Pop(at, s, ClassOf(ValueTag::String) | RefFlag);
        return true;
      case Op::AppendCharRef:
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::String) | RefFlag);
        return true;
      case Op::ObjIs:
      case Op::ObjAs:
        ImportOf(at, in.A, ImportKind::Class);
        break;
      case Op::New: {
        const Signature& sig = m_.Signatures[ImportOf(at, in.A, ImportKind::Constructor).Signature];
        // The VM leaves the result where the arguments began, so the signature has to promise an
        // object there.
        if (!sig.HasResult || m_.TagOfType(sig.Result) != ValueTag::Object) Fail(at, "constructor without an object");
        CallEffect(at, s, sig);
        return true;
      }
      case Op::CallMethod:
        CallEffect(at, s, m_.Signatures[ImportOf(at, in.A, ImportKind::Method).Signature], 1,
                   ClassOf(ValueTag::Object));
        return true;
      // Parameters are allowed, as an indexed property has them, with the object beneath.
      case Op::GetProp: {
        const Signature& sig = m_.Signatures[ImportOf(at, in.A, ImportKind::PropertyRead).Signature];
        if (!sig.HasResult) Fail(at, "property read without a value");
        CallEffect(at, s, sig, 1, ClassOf(ValueTag::Object));
        return true;
      }
      case Op::SetProp: {
        const Signature& sig = m_.Signatures[ImportOf(at, in.A, ImportKind::PropertyWrite).Signature];
        // A write needs at least one parameter, the new value, and leaves nothing on the stack.
        if (sig.HasResult || sig.Params.empty()) Fail(at, "bad property write");
        CallEffect(at, s, sig, 1, ClassOf(ValueTag::Object));
        return true;
      }
      case Op::SetArrayLength:
        NeedIndex(at, in.A, m_.Types.size());
        if (m_.Types[in.A].Kind != TypeKind::DynArray) Fail(at, "not a dynamic array type");
        Pop(at, s, I);
        Pop(at, s, ClassOf(ValueTag::Array) | RefFlag);
        return true;
      case Op::ConstArrayAdd: {
        // Indexed by the operand, so the limit of 7 below must follow the length of this table.
        // Kinds 0 to 3 are integers; 4, 5 and 6 are a float, a string and an object.
        static const ValueTag kinds[] = {ValueTag::Int,   ValueTag::Int,    ValueTag::Int,   ValueTag::Int,
                                         ValueTag::Float, ValueTag::String, ValueTag::Object};
        if (in.A < 0 || in.A >= 7) Fail(at, "bad const kind");
        Pop(at, s, ClassOf(kinds[in.A]));
        Pop(at, s, ClassOf(ValueTag::Array));
        Push(at, s, ClassOf(ValueTag::Array));
        return true;
      }
      case Op::Call:
        NeedIndex(at, in.A, m_.Procs.size());
        CallEffect(at, s, m_.Signatures[m_.Procs[in.A].Signature]);
        return true;
      case Op::CallNative:
        CallEffect(at, s, m_.Signatures[ImportOf(at, in.A, ImportKind::Native).Signature]);
        return true;
      case Op::CallDll:
        CallEffect(at, s, m_.Signatures[ImportOf(at, in.A, ImportKind::Dll).Signature]);
        return true;
      case Op::CallBuiltin:
        if (in.A < 0 || in.A >= static_cast<int>(Builtin::Count)) Fail(at, "no such built-in");
        Effect(at, InfoOf(static_cast<Builtin>(in.A)).Effect, s);
        return true;
      case Op::CallIndirect:
        NeedIndex(at, in.A, m_.Signatures.size());
        // The method value is pushed before the arguments and so lies beneath them. Which
        // procedure it names is known at run time only, where the VM compares the signatures.
        CallEffect(at, s, m_.Signatures[in.A], 1, ClassOf(ValueTag::Method));
        return true;
      case Op::Return:
        // A result travels in the procedure's result slot, not on the operand stack.
        if (!s.empty()) Fail(at, "return with values on the stack");
        return false;
      case Op::Jump:
        targets.push_back(in.A);
        return false;
      case Op::JumpIfFalse:
      case Op::JumpIfTrue:
        Pop(at, s, I);
        targets.push_back(in.A);
        return true;
      case Op::JumpUnlessEq:
      case Op::JumpUnlessNe:
      case Op::JumpUnlessLt:
      case Op::JumpUnlessLe:
      case Op::JumpUnlessGt:
      case Op::JumpUnlessGe:
        Pop(at, s, I);
        Pop(at, s, I);
        targets.push_back(in.A);
        return true;
      case Op::JumpUnlessLocalEq:
      case Op::JumpUnlessLocalNe:
      case Op::JumpUnlessLocalLt:
      case Op::JumpUnlessLocalLe:
      case Op::JumpUnlessLocalGt:
      case Op::JumpUnlessLocalGe:
        // The comparison with plain Int also refuses a by-reference integer, whose class carries
        // RefFlag. That is needed because the VM reads the number straight from the slot.
        if (SlotClass(at, in.A) != I) Fail(at, "slot is no integer");
        targets.push_back(in.C);
        return true;
      case Op::LoadLocalAddImm:
        if (SlotClass(at, in.A) != I) Fail(at, "slot is no integer");
        NeedKind(at, in.C);
        Push(at, s, I);
        return true;
      case Op::ForStepGlobal:
      case Op::ForStepDownGlobal:
        // The counter is a global, but the limit is a local slot.
        if (GlobalClass(at, in.A) != I || SlotClass(at, in.B) != I) Fail(at, "loop variables are no integers");
        targets.push_back(in.C);
        return true;
      case Op::ForStep:
      case Op::ForStepDown:
        if (SlotClass(at, in.A) != I || SlotClass(at, in.B) != I) Fail(at, "loop slots are no integers");
        targets.push_back(in.C);
        return true;
      case Op::IncLocal:
        if (SlotClass(at, in.A) != I) Fail(at, "slot is no integer");
        NeedKind(at, in.C);
        return true;
      // Both ways on are followed: the block itself by falling through, and the handler as a jump
      // target.
      case Op::TryExcept:
      case Op::TryFinally:
        targets.push_back(in.A);
        return true;
      case Op::PopTry:
        if (in.A != 0 && in.A != 1) Fail(at, "bad operand");
        return true;
      // The nesting of blocks is not modelled; the VM tests its handler and exception stacks when
      // these instructions run.
      case Op::PopException:
      case Op::EndFinally:
        return true;
      case Op::Raise:
        Pop(at, s, ClassOf(ValueTag::String));
        return false;
      // The message is on top of the code. What lies deeper may stay, since unwinding clears the
      // stack down to the handler's height.
      case Op::RaiseCode:
        Pop(at, s, ClassOf(ValueTag::String));
        Pop(at, s, I);
        return false;
      case Op::Reraise:
        return false;
      default:
        break;
    }
    Effect(at, InfoOf(in.Code).Effect, s);
    return true;
  }

  // Follows the paths from instruction 0 with a work list. The first path to reach an instruction
  // fixes its stack, and later ones must bring the same. An instruction is queued once, when its
  // state is set, so loops end. Code that no path reaches is decoded but not stepped through.
  void Flow() {
    const std::size_t n = p_.Instrs.size();
    std::vector<std::optional<Stack>> states(n);
    std::deque<std::size_t> work;
    states[0] = Stack{};
    work.push_back(0);
    std::size_t maxDepth = 0;
    std::vector<std::int32_t> targets;
    auto reach = [&](std::size_t from, std::size_t to, const Stack& s) {
      // Jump targets were resolved by Decode(), so this catches a last instruction that falls
      // through.
      if (to >= n) Fail(from, "control runs past the end");
      if (!states[to]) {
        states[to] = s;
        work.push_back(to);
      } else if (*states[to] != s) {
        Fail(to, "stack differs between paths");
      }
    };
    while (!work.empty()) {
      std::size_t at = work.front();
      work.pop_front();
      Stack s = *states[at];
      targets.clear();
      // Step() changes s in place, so the stack at entry is kept for handlers.
      Stack before = s;
      bool next = Step(at, s, targets);
      maxDepth = std::max(maxDepth, s.size());
      const Op code = p_.Instrs[at].Code;
      for (std::int32_t t : targets) {
        // A handler starts with the stack as it was when the block was entered.
        const bool handler = code == Op::TryExcept || code == Op::TryFinally;
        reach(at, static_cast<std::size_t>(t), handler ? before : s);
      }
      if (next) reach(at, at + 1, s);
    }
    // The extra slot is for the result that the VM places above the arguments while a native call
    // runs: two arguments and a result take three slots, where the model goes from two to one.
    p_.MaxStack = static_cast<std::uint32_t>(maxDepth) + 1;
  }

  const Module& m_;
  Procedure& p_;
  std::uint32_t procNo_;
};

}  // namespace

// Has to succeed before the procedure runs: the VM executes Instrs, not the bytes, and reads
// Offsets for error positions.
void DecodeProcedure(const Module& module, Procedure& proc, std::uint32_t procNo) {
  ProcVerifier(module, proc, procNo).Run();
}

}  // namespace pascal
