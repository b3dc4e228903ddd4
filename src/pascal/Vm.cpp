// The interpreter loop and the exception machinery.
#include "pascal/Vm.h"

#include <cmath>

#include "pascal/Builtins.h"

namespace pascal {

namespace {

// Signed overflow is undefined in C++, so the sum is formed unsigned and wraps: the largest 64-bit
// integer plus 1 gives the smallest.
inline std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
// Also used to take an array's low bound from an index. A wrapped or negative difference is then
// left to CheckedIndex().
inline std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
inline std::int64_t WrapMul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Overwrites the value without releasing it, which is what makes it cheap. The target must
// therefore not hold a cell, or its count would never drop. For this reason strings, sets and
// aggregates are cleared or moved out as they leave the stack.
inline void SetInt(Value& v, std::int64_t i) {
  v.Tag = ValueTag::Int;
  v.U.Int = i;
}

[[noreturn]] void Fail(ErrorCode code) { throw ScriptRuntimeError(code); }

// A nil dynamic array has no cell. Indexing it is reported as out of range, just like indexing an
// empty one.
inline ArrayCell& ItemsOf(const Value& v) {
  ArrayCell* cell = v.Cell();
  if (!cell) Fail(ErrorCode::OutOfRange);
  return *cell;
}

// The negative test comes first, because the cast to unsigned would turn -1 into a huge number.
inline std::size_t CheckedIndex(const ArrayCell& cell, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= cell.Items.size()) Fail(ErrorCode::OutOfRange);
  return static_cast<std::size_t>(index);
}

// Compares the class that the instruction promised to the verifier with the item's real tag. After
// it, the stack holds what the verifier assumed.
inline void CheckTag(const Value& item, std::int32_t tag) {
  if (static_cast<std::int32_t>(item.Tag) != tag) Fail(ErrorCode::TypeMismatch);
}

int Compare(const std::string& a, const std::string& b) { return a.compare(b); }

}  // namespace

// Follows one level of reference. The result points into the stack, the globals or a cell's items,
// so it must not be kept across anything that resizes those items or drops the last count on their
// cell.
Value& Vm::Deref(Value& ref) {
  if (ref.Tag == ValueTag::SlotRef) {
    if (!ref.U.Target) Fail(ErrorCode::InternalError);
    return *ref.U.Target;
  }
  if (ref.Tag == ValueTag::ElementRef) {
    ArrayCell* cell = ref.Cell();
    // The reference's count keeps the cell alive but says nothing about its length, so the index
    // is tested on each use.
    if (ref.Aux >= cell->Items.size()) Fail(ErrorCode::OutOfRange);
    return cell->Items[ref.Aux];
  }
  Fail(ErrorCode::InternalError);
}

// Moves the items of src into the existing cell of dst, so references to items of dst stay valid.
// The source is used up, so it has to be a copy, as the load instructions make for records. Type,
// item count and item tags must agree; a mismatch found midway leaves the earlier items already
// assigned.
void Vm::AssignRecord(Value& dst, Value& src) {
  ArrayCell* to = dst.Cell();
  ArrayCell* from = src.Cell();
  if (to == from) return;
  if (to->Type != from->Type || to->Items.size() != from->Items.size()) Fail(ErrorCode::TypeMismatch);
  for (std::size_t i = 0; i < to->Items.size(); ++i) {
    Value& d = to->Items[i];
    Value& s = from->Items[i];
    if (d.Tag != s.Tag) Fail(ErrorCode::TypeMismatch);
    // A nested record keeps its own cell as well, for the same reason.
    if (d.Tag == ValueTag::Record)
      AssignRecord(d, s);
    else
      d = std::move(s);
  }
  src.Clear();
}

// Works from the top down on the member sp_, not on Loop()'s local copy. Loop() therefore has to
// sync before the call and take sp_ back afterwards.
void Vm::ClearFrom(Value* from) {
  while (sp_ > from) (--sp_)->Clear();
}

// The arguments already lie at base and become the first slots, followed by the locals and then
// the operand stack. Both limits are tested before anything changes, so on overflow the caller's
// frame is still the top one.
void Vm::PushFrame(std::uint32_t procNo, Value* base) {
  const ProcInfo& info = procInfo_[procNo];
  if (frames_.size() >= MaxCallDepth || base + info.Need > stack_.data() + stack_.size())
    throw ScriptRuntimeError(ErrorCode::StackOverflow);
  // With 2 parameters and 5 slots, slots 2 to 4 are set here and the operand stack starts at base
  // + 5.
  Value* local = base + info.Params;
  if (info.SimpleLocals) {
    for (Value* end = base + info.Slots; local < end; ++local) SetInt(*local, 0);
  } else {
    // localInit_ holds one prototype per local. CopyOf() gives each call its own records, while
    // strings share their cell until they are changed.
    for (const Value& v : localInit_[procNo]) {
      if (v.Tag == ValueTag::Int)
        SetInt(*local, 0);
      else
        *local = CopyOf(v);
      ++local;
    }
  }
  // The current sizes of the handler and exception stacks are kept in the frame. They mark which
  // entries belong to it, which Return, PopTry and EndFinally rely on.
  frames_.push_back({&module_.Procs[procNo], procNo, base, 0, handlers_.size(), exceptions_.size()});
  sp_ = base + info.Slots;
}

// Raises a handled exception again, from where it was raised first.
void Vm::Rethrow(const ActiveException& e) {
  // With errorPlaced_ set, HandleError() keeps this position and does not put that of the raising
  // instruction in its place.
  errorProc_ = e.ProcNo;
  errorPosition_ = e.Position;
  errorPlaced_ = true;
  throw ScriptRuntimeError(e.Code, e.Message, e.Native);
}

// Searches from the newest entry down and passes over the empty ones that PopTry pushes for a
// finally block entered without an error. Returns an empty text when no exception is being
// handled.
std::string Vm::CurrentExceptionMessage() const {
  for (auto it = exceptions_.rbegin(); it != exceptions_.rend(); ++it)
    if (it->Real) return it->Message;
  return {};
}

// Runs until the number of frames has dropped to stopDepth. When an error finds a handler,
// HandleError() has already set Pc and sp_, so calling Loop() again continues in the handler.
// Otherwise the same exception goes on to the caller.
void Vm::Execute(std::size_t stopDepth) {
  while (true) {
    try {
      Loop(stopDepth);
      return;
    } catch (const ScriptRuntimeError& e) {
      if (!HandleError(e, stopDepth)) throw;
    }
  }
}

// Expects Loop() to have left the index of the failing instruction in the top frame's Pc. Returns
// false, with frames and handlers untouched, when no handler of this run applies.
bool Vm::HandleError(const ScriptRuntimeError& e, std::size_t stopDepth) {
  const Frame& at = frames_.back();
  const std::uint32_t position = at.Proc->Offsets[at.Pc];
  // The first place is kept, so an error that passes through an outer run still reports where it
  // began.
  if (!errorPlaced_) {
    errorProc_ = at.ProcNo;
    errorPosition_ = position;
    errorPlaced_ = true;
  }
  // Called before the unwinding, while the failing frame is still there, and also for errors that
  // nothing will handle.
  if (OnException) OnException(exec_, e.what(), position);
  // Frames below stopDepth belong to an outer run. With stopDepth 2 those are frames 0 and 1, so a
  // handler in frame 1 has to wait until the error reaches that run.
  if (handlers_.empty() || handlers_.back().FrameIndex < stopDepth) return false;
  Handler h = handlers_.back();
  handlers_.pop_back();
  // Brings operand stack and frames back to where the block was entered. StackTop lies within the
  // handler's own frame, so this also releases the slots of the frames above it.
  ClearFrom(h.StackTop);
  frames_.resize(h.FrameIndex + 1);
  // Drops the exceptions that were being handled inside the block. The minimum keeps resize() from
  // adding entries.
  exceptions_.resize(std::min(exceptions_.size(), h.ExceptionDepth));
  exceptions_.push_back({true, e.Code, e.what(), e.Native, errorProc_, errorPosition_});
  frames_.back().Pc = h.Target;
  // Cleared so that the next error records its own place.
  errorPlaced_ = false;
  return true;
}

// Called before an instruction while the trap flag is set, and returns at once unless statements_
// marks that instruction as the start of a statement. The size tests let procedures without such
// marks pass.
void Vm::Statement(Frame& f) {
  if (f.ProcNo >= statements_.size() || f.Pc >= statements_[f.ProcNo].size() || !statements_[f.ProcNo][f.Pc]) return;
  const std::size_t depth = frames_.size();
  // Stepping over compares depths: with StepDepth 2, statements of a called procedure at depth 3
  // run on, and the next one at depth 2 or less stops.
  if (Mode == DebugMode::StepInto || (Mode == DebugMode::StepOver && depth <= StepDepth)) Mode = DebugMode::Stopped;
  const std::uint32_t position = f.Proc->Offsets[f.Pc];
  if (OnStatement) OnStatement(exec_, position);
  // The hook may choose another mode. If it leaves Stopped, execution goes on to the next
  // statement and stops there again.
  if (Mode == DebugMode::Stopped) Mode = DebugMode::StepInto;
}

// Keeps the frame, instruction pointer, slot base and stack top in locals for speed. The members
// are out of date in between, so code that calls out must write them back with CV_SYNC first, and
// take them in again with CV_RELOAD if the call may have changed them.
void Vm::Loop(std::size_t stopDepth) {
  Frame* f = &frames_.back();
  const Instr* code = f->Proc->Instrs.data();
  const Instr* ip = code + f->Pc;
  Value* base = f->Base;
  Value* sp = sp_;
  const Module& m = module_;

// During an instruction ip already points to the next one, so the saved Pc is where the frame
// continues after a call.
#define CV_SYNC()                                     \
  do {                                                \
    f->Pc = static_cast<std::uint32_t>(ip - code);    \
    sp_ = sp;                                         \
  } while (0)
// Needed after a call that can run script code: frames_ may have grown and moved, which leaves f
// dangling, and sp_ or trap_ may differ.
#define CV_RELOAD()                     \
  do {                                  \
    f = &frames_.back();                \
    code = f->Proc->Instrs.data();      \
    ip = code + f->Pc;                  \
    base = f->Base;                     \
    sp = sp_;                           \
    trap = trap_;                       \
  } while (0)

  // Label addresses, a GCC and Clang extension, built from the opcode list, so an opcode without a
  // CV_CASE does not compile. The opcode is the index, without a range test, because Decode() has
  // refused unknown ones.
  static const void* const labels[] = {
#define CV_LABEL(name, operands, effect, comment) &&L_##name,
      CV_OPCODES(CV_LABEL)
#undef CV_LABEL
  };
  bool trap = trap_;
  const Instr* in = ip;
  // Fixed for the whole run, as are base and slot references: stack_ must not be resized while
  // code executes.
  Value* const stackEnd = stack_.data() + stack_.size();
#define CV_CASE(name) L_##name:
// Afterwards in is the running instruction and ip the one behind it. A trap is taken before ip
// moves, so Statement() sees the instruction that is about to run.
#define CV_NEXT()                                   \
  do {                                              \
    if (trap) goto Trap;                            \
    in = ip++;                                      \
    goto* labels[static_cast<int>(in->Code)];       \
  } while (0)

  try {
    CV_NEXT();
  // Dispatches directly after the hook. Going through CV_NEXT would find the flag still set and
  // trap on the same instruction again.
  Trap:
    CV_SYNC();
    Statement(*f);
    CV_RELOAD();
    in = ip++;
    goto* labels[static_cast<int>(in->Code)];
        CV_CASE(PushInt)
          SetInt(*sp++, in->A);
          CV_NEXT();
        CV_CASE(PushInt64)
          SetInt(*sp++, m.Ints[in->A]);
          CV_NEXT();
        CV_CASE(PushFloat)
          *sp++ = Value::MakeFloat(m.Floats[in->A]);
          CV_NEXT();
        // Shares the constant's cell. The constant stays intact, because MutableString() copies a
        // cell that has another holder.
        CV_CASE(PushString)
          *sp++ = strings_[in->A];
          CV_NEXT();
        CV_CASE(PushSet)
          *sp++ = sets_[in->A];
          CV_NEXT();
        CV_CASE(PushNil)
          *sp++ = Value::MakeObject(nullptr, 0);
          CV_NEXT();
        CV_CASE(PushNilArray)
          sp->Clear();
          sp->Tag = ValueTag::Array;
          sp->U.Cell = nullptr;
          ++sp;
          CV_NEXT();
        CV_CASE(PushProc)
          *sp++ = Value::MakeMethod(in->A < 0 ? NoProc : static_cast<std::uint32_t>(in->A));
          CV_NEXT();
        // Load and add in one step: slot A plus the number in B, brought into the range of kind C.
        CV_CASE(LoadLocalAddImm)
          SetInt(*sp++, WrapOrdinal(WrapAdd(base[in->A].U.Int, in->B), static_cast<OrdinalKind>(in->C)));
          CV_NEXT();
        // Integers skip the counted copy. A record is duplicated, so changes to the copy do not
        // reach the variable. A by-reference slot yields the reference itself.
        CV_CASE(LoadLocal) {
          const Value& v = base[in->A];
          if (v.Tag == ValueTag::Int)
            SetInt(*sp, v.U.Int);
          else if (v.Tag == ValueTag::Record)
            *sp = CopyOf(v);
          else
            *sp = v;
          ++sp;
          CV_NEXT();
        }
        // A record is assigned item by item into the variable's own cell; other values are moved,
        // which leaves nothing to release on the stack.
        CV_CASE(StoreLocal) {
          Value& d = base[in->A];
          --sp;
          if (d.Tag == ValueTag::Int && sp->Tag == ValueTag::Int)
            d.U.Int = sp->U.Int;
          else if (d.Tag == ValueTag::Record)
            AssignRecord(d, *sp);
          else
            d = std::move(*sp);
          CV_NEXT();
        }
        CV_CASE(LoadGlobal) {
          const Value& v = globals_[in->A];
          if (v.Tag == ValueTag::Int)
            SetInt(*sp++, v.U.Int);
          else
            *sp++ = v.Tag == ValueTag::Record ? CopyOf(v) : v;
          CV_NEXT();
        }
        CV_CASE(StoreGlobal) {
          Value& d = globals_[in->A];
          --sp;
          if (d.Tag == ValueTag::Record)
            AssignRecord(d, *sp);
          else
            d = std::move(*sp);
          CV_NEXT();
        }
        // A bare pointer to the slot, with no count on anything, so it is good for as long as the
        // slot is.
        CV_CASE(RefLocal)
          *sp++ = Value::MakeSlotRef(&base[in->A]);
          CV_NEXT();
        CV_CASE(RefGlobal)
          *sp++ = Value::MakeSlotRef(&globals_[in->A]);
          CV_NEXT();
        CV_CASE(LoadRef) {
          Value& t = Deref(sp[-1]);
          // The new value is complete before the reference in sp[-1] is released, which may hold
          // the last count on the cell that t lives in.
          sp[-1] = t.Tag == ValueTag::Record ? CopyOf(t) : Value(t);
          CV_NEXT();
        }
        CV_CASE(StoreRef) {
          Value& t = Deref(sp[-2]);
          if (t.Tag == ValueTag::Record)
            AssignRecord(t, sp[-1]);
          else
            t = std::move(sp[-1]);
          // The reference is cleared last, as it may be what keeps the target's cell alive.
          sp[-1].Clear();
          sp[-2].Clear();
          sp -= 2;
          CV_NEXT();
        }
        CV_CASE(RefField) {
          Value& rec = Deref(sp[-1]);
          ArrayCell& cell = ItemsOf(rec);
          std::size_t k = CheckedIndex(cell, in->A);
          CheckTag(cell.Items[k], in->B);
          // MakeElementRef() counts the new cell before the assignment releases the old reference.
          // A chain such as a.b[3] can therefore pass from cell to cell without losing one on the
          // way.
          sp[-1] = Value::MakeElementRef(&cell, static_cast<std::uint32_t>(k));
          CV_NEXT();
        }
        CV_CASE(RefIndex) {
          Value& rec = Deref(sp[-2]);
          ArrayCell& cell = ItemsOf(rec);
          // For an array [5..9], operand A is 5: index 7 selects item 2, while index 4 gives -1
          // and is out of range.
          std::size_t k = CheckedIndex(cell, WrapSub(sp[-1].U.Int, in->A));
          CheckTag(cell.Items[k], in->B);
          --sp;
          sp[-1] = Value::MakeElementRef(&cell, static_cast<std::uint32_t>(k));
          CV_NEXT();
        }
        // The cell is not unshared, so a store through this reference is seen by all variables
        // that hold the same array.
        CV_CASE(RefDynIndex) {
          Value& arr = Deref(sp[-2]);
          ArrayCell& cell = ItemsOf(arr);
          std::size_t k = CheckedIndex(cell, sp[-1].U.Int);
          CheckTag(cell.Items[k], in->A);
          --sp;
          sp[-1] = Value::MakeElementRef(&cell, static_cast<std::uint32_t>(k));
          CV_NEXT();
        }
        CV_CASE(LoadField) {
          ArrayCell& cell = ItemsOf(sp[-1]);
          std::size_t k = CheckedIndex(cell, in->A);
          CheckTag(cell.Items[k], in->B);
          // The item is copied before the record is released, since the record on the stack may be
          // its last holder.
          sp[-1] = CopyOf(cell.Items[k]);
          CV_NEXT();
        }
        CV_CASE(IndexStatic) {
          ArrayCell& cell = ItemsOf(sp[-2]);
          std::size_t k = CheckedIndex(cell, WrapSub(sp[-1].U.Int, in->A));
          CheckTag(cell.Items[k], in->B);
          --sp;
          sp[-1] = CopyOf(cell.Items[k]);
          CV_NEXT();
        }
        CV_CASE(IndexDyn) {
          ArrayCell& cell = ItemsOf(sp[-2]);
          std::size_t k = CheckedIndex(cell, sp[-1].U.Int);
          CheckTag(cell.Items[k], in->A);
          --sp;
          sp[-1] = CopyOf(cell.Items[k]);
          CV_NEXT();
        }
        // Reads the item without pushing the array, which spares a count up and down. The index on
        // the stack is replaced by the item.
        CV_CASE(IndexLocalDyn) {
          Value* array = &base[in->A];
          // A slot with another tag is a by-reference parameter, as the verifier admits just these
          // two forms.
          if (array->Tag != ValueTag::Array) array = &Deref(*array);
          ArrayCell& cell = ItemsOf(*array);
          std::size_t k = CheckedIndex(cell, sp[-1].U.Int);
          const Value& item = cell.Items[k];
          CheckTag(item, in->B);
          if (item.Tag == ValueTag::Int)
            sp[-1].U.Int = item.U.Int;
          else
            sp[-1] = CopyOf(item);
          CV_NEXT();
        }
        CV_CASE(StoreLocalDyn) {
          Value* array = &base[in->A];
          if (array->Tag != ValueTag::Array) array = &Deref(*array);
          ArrayCell& cell = ItemsOf(*array);
          std::size_t k = CheckedIndex(cell, sp[-2].U.Int);
          Value& item = cell.Items[k];
          // Must pass before the store: it ties the item's tag to the class of the value on the
          // stack, so an integer item is written from an integer.
          CheckTag(item, in->B);
          if (item.Tag == ValueTag::Int)
            item.U.Int = sp[-1].U.Int;
          else if (item.Tag == ValueTag::Record)
            AssignRecord(item, sp[-1]);
          else
            item = std::move(sp[-1]);
          sp[-1].Clear();
          sp -= 2;
          CV_NEXT();
        }
        CV_CASE(Pop)
          (--sp)->Clear();
          CV_NEXT();
        // A record is duplicated with its items, so that the two stack entries do not share a
        // cell.
        CV_CASE(Dup)
          *sp = sp[-1].Tag == ValueTag::Record ? CopyOf(sp[-1]) : sp[-1];
          ++sp;
          CV_NEXT();
        // The sum is formed in 64 bits, and WrapOrdinal() then brings it into the range of the
        // kind in A. Sub, Mul, Neg and BitNot follow the same pattern.
        CV_CASE(Add)
          sp[-2].U.Int = WrapOrdinal(WrapAdd(sp[-2].U.Int, sp[-1].U.Int), static_cast<OrdinalKind>(in->A));
          --sp;
          CV_NEXT();
        CV_CASE(AddImm)
          sp[-1].U.Int = WrapOrdinal(WrapAdd(sp[-1].U.Int, in->A), static_cast<OrdinalKind>(in->B));
          CV_NEXT();
        CV_CASE(Sub)
          sp[-2].U.Int = WrapOrdinal(WrapSub(sp[-2].U.Int, sp[-1].U.Int), static_cast<OrdinalKind>(in->A));
          --sp;
          CV_NEXT();
        CV_CASE(Mul)
          sp[-2].U.Int = WrapOrdinal(WrapMul(sp[-2].U.Int, sp[-1].U.Int), static_cast<OrdinalKind>(in->A));
          --sp;
          CV_NEXT();
        CV_CASE(IntDiv)
        CV_CASE(Mod) {
          std::int64_t a = sp[-2].U.Int, b = sp[-1].U.Int;
          if (b == 0) Fail(ErrorCode::DivideByZero);
          // Division by -1 is done by negation, because the smallest 64-bit integer divided by -1
          // overflows, which is undefined in C++. The remainder is 0. Other divisors truncate
          // towards zero: -7 div 2 is -3 and -7 mod 2 is -1.
          if (b == -1)
            a = in->Code == Op::Mod ? 0 : WrapSub(0, a);
          else
            a = in->Code == Op::Mod ? a % b : a / b;
          sp[-2].U.Int = WrapOrdinal(a, static_cast<OrdinalKind>(in->A));
          --sp;
          CV_NEXT();
        }
        CV_CASE(Neg)
          sp[-1].U.Int = WrapOrdinal(WrapSub(0, sp[-1].U.Int), static_cast<OrdinalKind>(in->A));
          CV_NEXT();
        CV_CASE(BitAnd)
          sp[-2].U.Int &= sp[-1].U.Int;
          --sp;
          CV_NEXT();
        CV_CASE(BitOr)
          sp[-2].U.Int |= sp[-1].U.Int;
          --sp;
          CV_NEXT();
        CV_CASE(BitXor)
          sp[-2].U.Int ^= sp[-1].U.Int;
          --sp;
          CV_NEXT();
        CV_CASE(BitNot)
          sp[-1].U.Int = WrapOrdinal(~sp[-1].U.Int, static_cast<OrdinalKind>(in->A));
          CV_NEXT();
        CV_CASE(BoolNot)
          sp[-1].U.Int = sp[-1].U.Int == 0;
          CV_NEXT();
        // Except for S64, the shift uses the low 32 bits and masks the count with 31, so 1 shl 33
        // acts as 1 shl 1 and gives 2. For S64 the mask is 63. Without the mask, a count as large
        // as the width would be undefined.
        CV_CASE(Shl) {
          std::int64_t a = sp[-2].U.Int, c = sp[-1].U.Int;
          const auto kind = static_cast<OrdinalKind>(in->A);
          sp[-2].U.Int = kind == OrdinalKind::S64
                             ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << (c & 63))
                             : WrapOrdinal(static_cast<std::uint32_t>(a) << (c & 31), kind);
          --sp;
          CV_NEXT();
        }
        // Shifts zeros in from the left even for negative numbers: -8 shr 1 in the 32-bit form
        // gives 0x7FFFFFFC before WrapOrdinal().
        CV_CASE(Shr) {
          std::int64_t a = sp[-2].U.Int, c = sp[-1].U.Int;
          const auto kind = static_cast<OrdinalKind>(in->A);
          sp[-2].U.Int = kind == OrdinalKind::S64
                             ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) >> (c & 63))
                             : WrapOrdinal(static_cast<std::uint32_t>(a) >> (c & 31), kind);
          --sp;
          CV_NEXT();
        }
        CV_CASE(Wrap)
          sp[-1].U.Int = WrapOrdinal(sp[-1].U.Int, static_cast<OrdinalKind>(in->A));
          CV_NEXT();
// The 0 or 1 replaces the left operand, whose tag is already Int, so just the payload is written.
#define CV_INT_COMPARE(op, expr)                   \
  CV_CASE(op) {                                   \
    std::int64_t a = sp[-2].U.Int, b = sp[-1].U.Int; \
    sp[-2].U.Int = (expr);                         \
    --sp;                                          \
    CV_NEXT();                                         \
  }
          CV_INT_COMPARE(Eq, a == b)
          CV_INT_COMPARE(Ne, a != b)
          CV_INT_COMPARE(Lt, a < b)
          CV_INT_COMPARE(Le, a <= b)
          CV_INT_COMPARE(Gt, a > b)
          CV_INT_COMPARE(Ge, a >= b)
#undef CV_INT_COMPARE
        CV_CASE(IntToFloat)
          sp[-1].Tag = ValueTag::Float;
          // The right side reads the integer before the same payload is overwritten as a float.
          // Integers beyond 2^53 may be rounded.
          sp[-1].U.Float = static_cast<double>(sp[-1].U.Int);
          CV_NEXT();
        CV_CASE(FAdd)
          sp[-2].U.Float += sp[-1].U.Float;
          --sp;
          CV_NEXT();
        CV_CASE(FSub)
          sp[-2].U.Float -= sp[-1].U.Float;
          --sp;
          CV_NEXT();
        CV_CASE(FMul)
          sp[-2].U.Float *= sp[-1].U.Float;
          --sp;
          CV_NEXT();
        // A zero divisor, negative zero included, raises an error instead of giving an infinity.
        CV_CASE(FDiv)
          if (sp[-1].U.Float == 0) Fail(ErrorCode::DivideByZero);
          sp[-2].U.Float /= sp[-1].U.Float;
          --sp;
          CV_NEXT();
        CV_CASE(FNeg)
          sp[-1].U.Float = -sp[-1].U.Float;
          CV_NEXT();
// SetInt() also changes the tag, since the result is an integer where a float was. With a NaN
// operand every comparison but FNe yields 0.
#define CV_FLOAT_COMPARE(op, expr)                 \
  CV_CASE(op) {                                   \
    double a = sp[-2].U.Float, b = sp[-1].U.Float; \
    SetInt(sp[-2], (expr));                        \
    --sp;                                          \
    CV_NEXT();                                         \
  }
          CV_FLOAT_COMPARE(FEq, a == b)
          CV_FLOAT_COMPARE(FNe, a != b)
          CV_FLOAT_COMPARE(FLt, a < b)
          CV_FLOAT_COMPARE(FLe, a <= b)
          CV_FLOAT_COMPARE(FGt, a > b)
          CV_FLOAT_COMPARE(FGe, a >= b)
#undef CV_FLOAT_COMPARE
        CV_CASE(Concat)
          if (!sp[-1].String().empty()) {
            // An empty left side takes over the right cell without copying text. Otherwise the
            // left text grows in place if the stack is its sole holder, so in a + b + c the second
            // step appends to the result of the first.
            if (sp[-2].String().empty())
              sp[-2] = std::move(sp[-1]);
            else
              sp[-2].MutableString() += sp[-1].String();
          }
          (--sp)->Clear();
          CV_NEXT();
        CV_CASE(CharToString)
          sp[-1] = Value::MakeString(std::string(1, static_cast<char>(sp[-1].U.Int)));
          CV_NEXT();
// The comparison is finished before the operands are released. It goes byte by byte, with a
// shorter text ahead of a longer one that starts with it.
#define CV_STRING_COMPARE(op, expr)                         \
  CV_CASE(op) {                                            \
    int c = Compare(sp[-2].String(), sp[-1].String());      \
    (--sp)->Clear();                                        \
    sp[-1] = Value::MakeInt((expr));                        \
    CV_NEXT();                                                  \
  }
          CV_STRING_COMPARE(SEq, c == 0)
          CV_STRING_COMPARE(SNe, c != 0)
          CV_STRING_COMPARE(SLt, c < 0)
          CV_STRING_COMPARE(SLe, c <= 0)
          CV_STRING_COMPARE(SGt, c > 0)
          CV_STRING_COMPARE(SGe, c >= 0)
#undef CV_STRING_COMPARE
        CV_CASE(CharAt) {
          const std::string& s = sp[-2].String();
          std::int64_t i = sp[-1].U.Int;
          // Characters count from 1, so for a text of length 3 the indexes 1 to 3 are valid.
          if (i < 1 || static_cast<std::uint64_t>(i) > s.size()) Fail(ErrorCode::OutOfRange);
          // Read out before sp[-1] is replaced below, which may free the text that s refers to.
          // The cast to unsigned keeps characters above 127 positive.
          std::int64_t c = static_cast<std::uint8_t>(s[static_cast<std::size_t>(i - 1)]);
          --sp;
          sp[-1] = Value::MakeInt(c);
          CV_NEXT();
        }
        CV_CASE(SetCharRef) {
          Value& target = Deref(sp[-3]);
          std::int64_t i = sp[-2].U.Int;
          // Tested on the shared text first, so a bad index fails without making a private copy.
          if (i < 1 || static_cast<std::uint64_t>(i) > target.String().size()) Fail(ErrorCode::OutOfRange);
          target.MutableString()[static_cast<std::size_t>(i - 1)] = static_cast<char>(sp[-1].U.Int);
          sp -= 2;
          (--sp)->Clear();
          CV_NEXT();
        }
        CV_CASE(AppendCharRef) {
          Deref(sp[-2]).MutableString() += static_cast<char>(sp[-1].U.Int);
          sp -= 2;
          // After the step down, sp points at the reference, which may hold a cell; the character
          // above it is an integer and needs no release.
          sp->Clear();
          CV_NEXT();
        }
        CV_CASE(AppendRef) {
          Value& target = Deref(sp[-2]);
          if (!sp[-1].String().empty()) {
            // An empty target takes over the cell from the stack; otherwise its text is unshared
            // and extended.
            if (target.String().empty())
              target = std::move(sp[-1]);
            else
              target.MutableString() += sp[-1].String();
          }
          (--sp)->Clear();
          (--sp)->Clear();
          CV_NEXT();
        }
        CV_CASE(SetUnion)
        CV_CASE(SetDiff)
        CV_CASE(SetInter) {
          // Works on copies of the four 64-bit words. MakeSet() then builds a fresh value and
          // turns an empty result back into a null cell.
          SetBits a = sp[-2].SetValue(), b = sp[-1].SetValue();
          for (int i = 0; i < 4; ++i)
            a[i] = in->Code == Op::SetUnion ? (a[i] | b[i]) : in->Code == Op::SetDiff ? (a[i] & ~b[i]) : (a[i] & b[i]);
          (--sp)->Clear();
          sp[-1] = Value::MakeSet(a);
          CV_NEXT();
        }
        CV_CASE(SetEq)
        CV_CASE(SetNe)
        CV_CASE(SetSub)
        CV_CASE(SetSup) {
          // A subset has no bit that the other side lacks, tested word by word as a & ~b; SetSup
          // swaps the sides. SetNe is computed as equality and inverted after the loop.
          SetBits a = sp[-2].SetValue(), b = sp[-1].SetValue();
          bool r = true;
          for (int i = 0; i < 4; ++i) {
            if (in->Code == Op::SetEq || in->Code == Op::SetNe) r = r && a[i] == b[i];
            if (in->Code == Op::SetSub) r = r && (a[i] & ~b[i]) == 0;
            if (in->Code == Op::SetSup) r = r && (b[i] & ~a[i]) == 0;
          }
          if (in->Code == Op::SetNe) r = !r;
          (--sp)->Clear();
          sp[-1] = Value::MakeInt(r);
          CV_NEXT();
        }
        CV_CASE(InSet) {
          std::int64_t v = sp[-2].U.Int;
          SetBits bits = sp[-1].SetValue();
          (--sp)->Clear();
          // The range test comes first, so a value outside 0..255 is simply no member. Value 70 is
          // looked up in word 1 (70 / 64), bit 6.
          sp[-1].U.Int = v >= 0 && v < 256 && ((bits[v >> 6] >> (v & 63)) & 1);
          CV_NEXT();
        }
        CV_CASE(SetAdd) {
          std::int64_t v = sp[-1].U.Int;
          --sp;
          // A value outside 0..255 is dropped without an error, and the set stays as it was.
          if (v >= 0 && v < 256) {
            SetBits bits = sp[-1].SetValue();
            bits[v >> 6] |= std::uint64_t{1} << (v & 63);
            sp[-1] = Value::MakeSet(bits);
          }
          CV_NEXT();
        }
        CV_CASE(SetAddRange) {
          // The bounds are clamped, so -3..2 adds 0, 1 and 2. A range such as 300..400 becomes
          // 300..255 and adds nothing, as does a reversed one.
          std::int64_t lo = std::max<std::int64_t>(sp[-2].U.Int, 0), hi = std::min<std::int64_t>(sp[-1].U.Int, 255);
          sp -= 2;
          SetBits bits = sp[-1].SetValue();
          for (std::int64_t v = lo; v <= hi; ++v) bits[v >> 6] |= std::uint64_t{1} << (v & 63);
          sp[-1] = Value::MakeSet(bits);
          CV_NEXT();
        }
        CV_CASE(ObjEq)
        CV_CASE(ObjNe) {
          bool same = sp[-2].U.Instance == sp[-1].U.Instance;
          --sp;
          sp[-1] = Value::MakeInt(in->Code == Op::ObjEq ? same : !same);
          CV_NEXT();
        }
        CV_CASE(ObjIs) {
          const Value& o = sp[-1];
          // Nil belongs to no class, so the result is 0 without asking the class table.
          bool is = o.U.Instance && Classes->InheritsFrom(o.Aux, imports_[in->A].Class);
          sp[-1] = Value::MakeInt(is);
          CV_NEXT();
        }
        CV_CASE(ObjAs) {
          const Value& o = sp[-1];
          // Nil passes any cast. On success the value stays untouched and keeps the class id of
          // the real object, not that of the cast.
          if (o.U.Instance && !Classes->InheritsFrom(o.Aux, imports_[in->A].Class))
            throw ScriptRuntimeError(ErrorCode::TypeMismatch, "Invalid class typecast: " + ClassName(o.Aux) +
                                                                  " is no " + m.Imports[in->A].Name);
          CV_NEXT();
        }
        CV_CASE(MethodEq)
        CV_CASE(MethodNe) {
          bool same = sp[-2].Aux == sp[-1].Aux;
          --sp;
          sp[-1] = Value::MakeInt(in->Code == Op::MethodEq ? same : !same);
          CV_NEXT();
        }
        CV_CASE(New)
        CV_CASE(CallMethod)
        CV_CASE(GetProp)
        CV_CASE(SetProp) {
          const Import& imp = m.Imports[in->A];
          const Signature& sig = m.Signatures[imp.Signature];
          // On the stack lie the object (except for New), the arguments and then a default value
          // of the result type, which is the place for the result.
          Value* args = sp - sig.Params.size();
          void* self = nullptr;
          if (in->Code != Op::New) {
            self = args[-1].U.Instance;
            if (!self) throw ScriptRuntimeError(ErrorCode::NilObject, ErrorText(ErrorCode::NilObject) + ": " +
                                                                           imp.Name);
          }
          if (sig.HasResult) *sp++ = DefaultValue(m, sig.Result);
          CV_SYNC();
          CallMember(imp, imports_[in->A], self, args);
          // Needed because the member may run script code in this VM and so move frames_.
          CV_RELOAD();
          Value* to = in->Code == Op::New ? args : args - 1;
          if (sig.HasResult) {
            // Moved out first, because ClearFrom() releases the result's place along with the
            // arguments and the object.
            Value result = std::move(sp[-1]);
            ClearFrom(to);
            *sp_++ = std::move(result);
          } else {
            ClearFrom(to);
          }
          sp = sp_;
          CV_NEXT();
        }
        CV_CASE(Free)
          CV_SYNC();
          FreeObject(sp[-1]);
          CV_RELOAD();
          (--sp)->Clear();
          CV_NEXT();
        CV_CASE(ArrayLength) {
          const ArrayCell* cell = sp[-1].Cell();
          // A nil array has no cell and counts as length 0.
          sp[-1] = Value::MakeInt(cell ? static_cast<std::int64_t>(cell->Items.size()) : 0);
          CV_NEXT();
        }
        CV_CASE(SetArrayLength)
          SetArrayLength(Deref(sp[-2]), static_cast<std::uint32_t>(in->A), sp[-1].U.Int);
          --sp;
          (--sp)->Clear();
          CV_NEXT();
        // Starts an array whose items may differ in class. No type record describes it, so Type
        // gets a number that is not used as an index here.
        CV_CASE(ConstArrayNew) {
          auto* cell = new ArrayCell;
          cell->Type = UINT32_MAX;
          *sp++ = Value::AdoptArrayCell(ValueTag::Array, cell);
          CV_NEXT();
        }
        CV_CASE(ConstArrayAdd) {
          ArrayCell* cell = sp[-2].Cell();
          // Notes the item's kind from operand A in Aux. Objects are left out, as their Aux
          // already holds the class id.
          if (sp[-1].Tag != ValueTag::Object) sp[-1].Aux = static_cast<std::uint32_t>(in->A);
          cell->Items.push_back(std::move(sp[-1]));
          --sp;
          CV_NEXT();
        }
        CV_CASE(Call) {
          const ProcInfo& info = procInfo_[in->A];
          Value* callee = sp - info.Params;
          // Saves the caller's Pc and stack top before a frame is added. Return continues the
          // caller from this Pc.
          CV_SYNC();
          // The short way for procedures whose locals all start as integer 0, with the same two
          // limits as PushFrame(). If one is exceeded, PushFrame() below raises the error.
          if (info.SimpleLocals && frames_.size() < MaxCallDepth && callee + info.Need <= stackEnd) {
            for (sp = callee + info.Params; sp < callee + info.Slots; ++sp) SetInt(*sp, 0);
            frames_.push_back({&m.Procs[in->A], static_cast<std::uint32_t>(in->A), callee, 0, handlers_.size(),
                               exceptions_.size()});
            // Taken anew because push_back() may have moved the frames.
            f = &frames_.back();
            code = info.Code;
            ip = code;
            base = callee;
            CV_NEXT();
          }
          PushFrame(static_cast<std::uint32_t>(in->A), callee);
          CV_RELOAD();
          CV_NEXT();
        }
        CV_CASE(CallIndirect) {
          const Signature& expected = m.Signatures[in->A];
          const std::size_t n = expected.Params.size();
          Value* args = sp - n;
          const std::uint32_t proc = args[-1].Aux;
          // Nil is NoProc and is reported as a nil object, like a number beyond the procedure
          // table.
          if (proc == NoProc || proc >= m.Procs.size())
            throw ScriptRuntimeError(ErrorCode::NilObject, ErrorText(ErrorCode::NilObject) + ": procedure variable");
          const Signature& actual = m.Signatures[m.Procs[proc].Signature];
          // The verifier checked the call against the expected signature, but the variable may
          // name another procedure. Parameter count, by-reference flags and value classes must
          // agree; the types themselves are not compared, so two record types count as the same
          // class.
          bool fits = actual.Params.size() == n && actual.HasResult == expected.HasResult &&
                      (!actual.HasResult || m.TagOfType(actual.Result) == m.TagOfType(expected.Result));
          for (std::size_t i = 0; fits && i < n; ++i)
            fits = actual.Params[i].ByRef == expected.Params[i].ByRef &&
                   m.TagOfType(actual.Params[i].Type) == m.TagOfType(expected.Params[i].Type);
          if (!fits) Fail(ErrorCode::TypeMismatch);
          // Closes the gap left by the method value, as a frame has to start at its first
          // parameter. With two arguments, M a b becomes a b and an emptied slot, which is then
          // dropped.
          for (std::size_t i = 0; i < n; ++i) args[static_cast<std::ptrdiff_t>(i) - 1] = std::move(args[i]);
          (--sp)->Clear();
          CV_SYNC();
          PushFrame(proc, args - 1);
          CV_RELOAD();
          CV_NEXT();
        }
        CV_CASE(CallNative)
        CV_CASE(CallDll) {
          const Import& imp = m.Imports[in->A];
          const Signature& sig = m.Signatures[imp.Signature];
          Value* args = sp - sig.Params.size();
          // The result's place goes on top of the arguments, so args still points to the first
          // argument.
          if (sig.HasResult) *sp++ = DefaultValue(m, sig.Result);
          CV_SYNC();
          if (in->Code == Op::CallNative)
            CallNative(imp, imports_[in->A], args);
          else
            CallDll(imp, imports_[in->A], args);
          CV_RELOAD();
          if (sig.HasResult) {
            Value result = std::move(sp[-1]);
            ClearFrom(args);
            *sp_++ = std::move(result);
          } else {
            ClearFrom(args);
          }
          sp = sp_;
          CV_NEXT();
        }
        CV_CASE(CallBuiltin) {
          // The same effect string that the verifier applied, so both agree on the stack height.
          // For "si>s" pops is 2 and pushes is true.
          const char* effect = InfoOf(static_cast<Builtin>(in->A)).Effect;
          std::size_t pops = 0;
          while (effect[pops] && effect[pops] != '>') ++pops;
          const bool pushes = effect[pops] == '>' && effect[pops + 1];
          Value* args = sp - pops;
          CV_SYNC();
          // The result is expected in args[0]. A built-in with arguments overwrites its first one;
          // without arguments a slot has to be made.
          if (pops == 0) *sp++ = Value();  // the result's place
          sp_ = sp;
          RunBuiltin(*this, static_cast<Builtin>(in->A), args);
          // Releases the arguments but spares args[0] when it holds the result.
          for (Value* v = args + (pushes ? 1 : 0); v < sp; ++v) v->Clear();
          sp = args + (pushes ? 1 : 0);
          sp_ = sp;
          CV_NEXT();
        }
        CV_CASE(Return) {
          const std::size_t index = frames_.size() - 1;
          // Leaving a procedure from inside a try block skips PopTry, so the handlers of this
          // frame are removed here. A leftover one would later jump into a frame that is gone.
          if (handlers_.size() > f->HandlerBase)
            while (!handlers_.empty() && handlers_.back().FrameIndex >= index) handlers_.pop_back();
          // Likewise for exceptions, when the procedure is left from inside a handler.
          if (exceptions_.size() > f->ExceptionBase) exceptions_.resize(f->ExceptionBase);
          const std::int32_t resultSlot = f->Proc->ResultSlot;
          // The result is read before the slots are released, because its slot is one of them. It
          // then goes to base, so the caller finds it where the first argument was. Integers avoid
          // the moves of a full Value.
          if (resultSlot >= 0 && base[resultSlot].Tag == ValueTag::Int) {
            const std::int64_t result = base[resultSlot].U.Int;
            while (sp > base)
              if ((--sp)->HasCell()) sp->Clear();
            SetInt(*sp++, result);
          } else {
            Value result;
            if (resultSlot >= 0) result = std::move(base[resultSlot]);
            while (sp > base)
              if ((--sp)->HasCell()) sp->Clear();
            if (resultSlot >= 0) *sp++ = std::move(result);
          }
          frames_.pop_back();
          // The frame that this run was started for has ended. The result, if there is one, lies
          // just below sp_ for the caller.
          if (frames_.size() == stopDepth) {
            sp_ = sp;
            return;
          }
          f = &frames_.back();
          code = f->Proc->Instrs.data();
          // Continues at the Pc that CV_SYNC stored before the call, which is the instruction
          // after it.
          ip = code + f->Pc;
          base = f->Base;
          CV_NEXT();
        }
        // Targets are instruction indexes, converted from byte offsets by the verifier, so they
        // can be added to code directly.
        CV_CASE(Jump)
          ip = code + in->A;
          CV_NEXT();
        CV_CASE(JumpIfFalse)
          --sp;
          if (sp->U.Int == 0) ip = code + in->A;
          CV_NEXT();
        CV_CASE(JumpIfTrue)
          --sp;
          if (sp->U.Int != 0) ip = code + in->A;
          CV_NEXT();
// A comparison and a JumpIfFalse in one: the jump is taken when the relation does not hold.
#define CV_JUMP_UNLESS(op, expr)                       \
  CV_CASE(op) {                                        \
    std::int64_t a = sp[-2].U.Int, b = sp[-1].U.Int;   \
    sp -= 2;                                           \
    if (!(expr)) ip = code + in->A;                    \
    CV_NEXT();                                         \
  }
        CV_JUMP_UNLESS(JumpUnlessEq, a == b)
        CV_JUMP_UNLESS(JumpUnlessNe, a != b)
        CV_JUMP_UNLESS(JumpUnlessLt, a < b)
        CV_JUMP_UNLESS(JumpUnlessLe, a <= b)
        CV_JUMP_UNLESS(JumpUnlessGt, a > b)
        CV_JUMP_UNLESS(JumpUnlessGe, a >= b)
#undef CV_JUMP_UNLESS
#define CV_JUMP_UNLESS_LOCAL(op, expr)                 \
  CV_CASE(op) {                                        \
    std::int64_t a = base[in->A].U.Int, b = in->B;     \
    if (!(expr)) ip = code + in->C;                    \
    CV_NEXT();                                         \
  }
        CV_JUMP_UNLESS_LOCAL(JumpUnlessLocalEq, a == b)
        CV_JUMP_UNLESS_LOCAL(JumpUnlessLocalNe, a != b)
        CV_JUMP_UNLESS_LOCAL(JumpUnlessLocalLt, a < b)
        CV_JUMP_UNLESS_LOCAL(JumpUnlessLocalLe, a <= b)
        CV_JUMP_UNLESS_LOCAL(JumpUnlessLocalGt, a > b)
        CV_JUMP_UNLESS_LOCAL(JumpUnlessLocalGe, a >= b)
#undef CV_JUMP_UNLESS_LOCAL
        CV_CASE(ForStep) {
          Value& v = base[in->A];
          // The test comes before the step, so the counter does not pass the limit and cannot
          // overflow at the top of its range. With limit 10, a counter of 9 becomes 10 and the
          // body runs again; at 10 the loop ends. As equality is tested, the loop must be entered
          // with the counter not beyond the limit.
          if (v.U.Int != base[in->B].U.Int) {
            ++v.U.Int;
            ip = code + in->C;
          }
          CV_NEXT();
        }
        CV_CASE(ForStepDown) {
          Value& v = base[in->A];
          if (v.U.Int != base[in->B].U.Int) {
            --v.U.Int;
            ip = code + in->C;
          }
          CV_NEXT();
        }
        // As ForStep, with the counter in a global; the limit is still read from a local slot.
        CV_CASE(ForStepGlobal) {
          Value& v = globals_[in->A];
          if (v.U.Int != base[in->B].U.Int) {
            ++v.U.Int;
            ip = code + in->C;
          }
          CV_NEXT();
        }
        CV_CASE(ForStepDownGlobal) {
          Value& v = globals_[in->A];
          if (v.U.Int != base[in->B].U.Int) {
            --v.U.Int;
            ip = code + in->C;
          }
          CV_NEXT();
        }
        CV_CASE(IncLocal) {
          Value& v = base[in->A];
          v.U.Int = WrapOrdinal(WrapAdd(v.U.Int, in->B), static_cast<OrdinalKind>(in->C));
          CV_NEXT();
        }
        // Records what HandleError() needs to come back here: the frame, the target, the height of
        // the operand stack and the number of exceptions in progress. The instruction pushes no
        // operand, so the height is the one the verifier assumes at the handler.
        CV_CASE(TryExcept)
        CV_CASE(TryFinally)
          handlers_.push_back({frames_.size() - 1, static_cast<std::uint32_t>(in->A), sp, in->Code == Op::TryFinally,
                               exceptions_.size()});
          CV_NEXT();
        // Ends the block without an error. With operand 1 it pushes an empty exception, so that
        // the finally part finds an entry whichever way it was entered, and EndFinally can remove
        // it.
        CV_CASE(PopTry)
          if (handlers_.size() <= f->HandlerBase) Fail(ErrorCode::InternalError);
          handlers_.pop_back();
          if (in->A == 1) exceptions_.push_back({});
          CV_NEXT();
        // Comparing with the frame's base keeps a procedure from removing an exception that its
        // caller is handling.
        CV_CASE(PopException)
          if (exceptions_.size() <= f->ExceptionBase) Fail(ErrorCode::InternalError);
          exceptions_.pop_back();
          CV_NEXT();
        CV_CASE(EndFinally) {
          if (exceptions_.size() <= f->ExceptionBase) Fail(ErrorCode::InternalError);
          // A real entry means that the finally part ran because of an error, which now goes on.
          // It is moved out first, since Rethrow() needs it after the entry is gone.
          if (exceptions_.back().Real) {
            ActiveException e = std::move(exceptions_.back());
            exceptions_.pop_back();
            Rethrow(e);
          }
          exceptions_.pop_back();
          CV_NEXT();
        }
        CV_CASE(Raise) {
          // Copied, because clearing the stack value may free the text.
          std::string message = sp[-1].String();
          (--sp)->Clear();
          throw ScriptRuntimeError(ErrorCode::CustomError, message);
        }
        CV_CASE(RaiseCode) {
          std::int64_t c = sp[-2].U.Int;
          std::string message = sp[-1].String();
          (--sp)->Clear();
          --sp;
          // Codes from 1 up to CustomError are kept; others become CustomError. An empty message
          // is replaced by the standard text for the code.
          ErrorCode code = c > 0 && c <= static_cast<int>(ErrorCode::CustomError) ? static_cast<ErrorCode>(c)
                                                                                 : ErrorCode::CustomError;
          throw ScriptRuntimeError(code, message.empty() ? ErrorText(code) : message);
        }
        CV_CASE(Reraise) {
          // Looks for the newest real exception of this frame, passing over empty entries of
          // finally parts. Without one there is nothing to raise again, which is an internal
          // error.
          for (std::size_t i = exceptions_.size(); i > f->ExceptionBase; --i)
            if (exceptions_[i - 1].Real) Rethrow(exceptions_[i - 1]);
          Fail(ErrorCode::InternalError);
        }
  } catch (const ScriptRuntimeError&) {
    CV_SYNC();
    // CV_SYNC stored the index of the next instruction. The failing one is just before it, and
    // HandleError() needs that one for the position.
    f->Pc = static_cast<std::uint32_t>(ip - code - 1);
    throw;
  } catch (const std::bad_alloc&) {
    // Becomes a script error too, so a script's own handler can deal with it. It has to stand
    // before the std::exception clause, which would match it as well.
    CV_SYNC();
    f->Pc = static_cast<std::uint32_t>(ip - code - 1);
    throw ScriptRuntimeError(ErrorCode::OutOfMemory);
  } catch (const std::exception& e) {
    // What a debugger hook or the engine's own layers below raised.
    CV_SYNC();
    f->Pc = static_cast<std::uint32_t>(ip - code - 1);
    // The original exception is carried along, so its type is not lost when the error leaves the
    // script.
    throw ScriptRuntimeError(ErrorCode::Exception, e.what(), std::current_exception());
  }
#undef CV_SYNC
#undef CV_RELOAD
#undef CV_CASE
#undef CV_NEXT
}

}  // namespace pascal
