// Type casts between ordinals, to strings and floats, High/Low of types,
// hexadecimal literals as bit patterns.
type
  TDay = (Mon, Tue, Wed);
var
  I: Integer;
  D: TDay;
  C: Char;
  B: Boolean;
  W: Word;
  X: Extended;
begin
  D := TDay(2);
  if D = Wed then WriteLn('wed');        // expect: wed
  I := Integer(Tue) + Ord(True);
  WriteLn(IntToStr(I));                  // expect: 2
  C := Char(72);
  WriteLn(String(C) + Chr(105));         // expect: Hi
  B := Boolean(1);
  if B then WriteLn('true');             // expect: true
  W := Word(70000);
  WriteLn(IntToStr(W));                  // expect: 4464
  X := Extended(3);
  WriteLn(FloatToStr(X / 2));            // expect: 1.5
  WriteLn(IntToStr(High(Integer)) + ' ' + IntToStr(Low(Integer))); // expect: 2147483647 -2147483648
  WriteLn(IntToStr(Ord(High(Char))) + ' ' + IntToStr(High(Byte))); // expect: 255 255
  I := $FFFFFFFF;
  WriteLn(IntToStr(I));                  // expect: -1
  WriteLn(IntToStr(Int64($FFFFFFFF)));   // expect: 4294967295
end.
