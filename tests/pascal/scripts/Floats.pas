// Floating point: mixed arithmetic, / always gives a float, Round (to even),
// Trunc, conversion to and from text.
var
  D: Double;
  E: Extended;
  I: Integer;
begin
  D := 1.5;
  E := D * 2 + 1;
  WriteLn(FloatToStr(E));                // expect: 4
  WriteLn(FloatToStr(7 / 2));            // expect: 3.5
  I := 3;
  WriteLn(FloatToStr(I / 4));            // expect: 0.75
  WriteLn(IntToStr(Round(2.5)));         // expect: 2
  WriteLn(IntToStr(Round(3.5)));         // expect: 4
  WriteLn(IntToStr(Round(-1.6)));        // expect: -2
  WriteLn(IntToStr(Trunc(-1.6)));        // expect: -1
  WriteLn(FloatToStr(StrToFloat('1.25') + 0.5)); // expect: 1.75
  WriteLn(FloatToStr(Abs(-0.5)));        // expect: 0.5
  if 0.1 + 0.2 > 0.3 then WriteLn('binary'); // expect: binary
  WriteLn(FloatToStr(-D));               // expect: -1.5
end.
