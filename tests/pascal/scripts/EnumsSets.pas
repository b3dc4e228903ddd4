// Enumerations, subranges, sets of small ordinals with their operators.
type
  TColor = (clRed, clGreen, clBlue, clWhite);
  TColors = set of TColor;
  TDigit = 0..9;
  TLetters = set of Char;
var
  C: TColor;
  S, T: TColors;
  D: TDigit;
  L: TLetters;
  N: Integer;
begin
  C := clBlue;
  WriteLn(IntToStr(Ord(C)));             // expect: 2
  C := Succ(C);
  if C = clWhite then WriteLn('white');  // expect: white
  WriteLn(IntToStr(Ord(High(TColor))));  // expect: 3
  S := [clRed, clBlue];
  if clRed in S then WriteLn('red in');  // expect: red in
  if not (clGreen in S) then WriteLn('green out'); // expect: green out
  T := S + [clGreen];
  S := T - [clRed];
  if S = [clGreen, clBlue] then WriteLn('diff'); // expect: diff
  if S * [clBlue, clWhite] = [clBlue] then WriteLn('inter'); // expect: inter
  if [clBlue] <= S then WriteLn('subset'); // expect: subset
  if T >= S then WriteLn('superset');    // expect: superset
  Include(S, clWhite);
  Exclude(S, clGreen);
  N := 0;
  for C := clRed to clWhite do
    if C in S then N := N + 1;
  WriteLn(IntToStr(N));                  // expect: 2
  L := ['a'..'f', 'x'];
  if ('c' in L) and ('x' in L) and not ('g' in L) then WriteLn('letters'); // expect: letters
  D := 9;
  WriteLn(IntToStr(D + Low(TDigit)));    // expect: 9
  N := 200;
  if N in [100..250] then WriteLn('range'); // expect: range
  S := [];
  if S = [] then WriteLn('empty');       // expect: empty
end.
