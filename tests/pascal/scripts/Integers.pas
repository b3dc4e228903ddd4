// Integer arithmetic: precedence, div and mod, 32-bit wrapping of Integer,
// Cardinal, Int64, shifts, bitwise operators, narrow types on store.
var
  I: Integer;
  C: Cardinal;
  B: Byte;
  W: Word;
  S: ShortInt;
  L: Int64;
begin
  WriteLn(IntToStr(2 + 3 * 4));          // expect: 14
  WriteLn(IntToStr((2 + 3) * 4));        // expect: 20
  WriteLn(IntToStr(17 div 5));           // expect: 3
  WriteLn(IntToStr(-17 div 5));          // expect: -3
  WriteLn(IntToStr(17 mod 5));           // expect: 2
  WriteLn(IntToStr(-17 mod 5));          // expect: -2
  I := MaxInt;
  I := I + 1;
  WriteLn(IntToStr(I));                  // expect: -2147483648
  I := -5;
  WriteLn(IntToStr(-I));                 // expect: 5
  C := 0;
  C := C - 1;
  WriteLn(IntToStr(C));                  // expect: 4294967295
  B := 250;
  B := B + 10;
  WriteLn(IntToStr(B));                  // expect: 4
  W := 65535;
  Inc(W);
  WriteLn(IntToStr(W));                  // expect: 0
  S := 127;
  Inc(S);
  WriteLn(IntToStr(S));                  // expect: -128
  L := 3000000000;
  L := L * 4;
  WriteLn(IntToStr(L));                  // expect: 12000000000
  WriteLn(IntToStr(1 shl 10));           // expect: 1024
  I := -1;
  WriteLn(IntToStr(I shr 28));           // expect: 15
  WriteLn(IntToStr($FF and $0F));        // expect: 15
  WriteLn(IntToStr($F0 or $0F));         // expect: 255
  WriteLn(IntToStr(6 xor 3));            // expect: 5
  WriteLn(IntToStr(not 0));              // expect: -1
  I := 7;
  Inc(I, 3);
  Dec(I);
  WriteLn(IntToStr(I));                  // expect: 9
  WriteLn(IntToStr(Abs(-42)));           // expect: 42
  if Odd(I) then WriteLn('odd');         // expect: odd
  WriteLn(IntToStr(Succ(I)) + ' ' + IntToStr(Pred(I)));  // expect: 10 8
  WriteLn(IntToHex(255, 4));             // expect: 00FF
  WriteLn(IntToHex(-1, 8));              // expect: FFFFFFFF
end.
