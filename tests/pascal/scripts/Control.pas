// if/else, case on ordinals (lists, ranges, else) and on strings, loops
// with break and continue, for downto, nested compound statements.
var
  I, N: Integer;
  S: String;

function Kind(C: Char): String;
begin
  case C of
    'a', 'e', 'i', 'o', 'u': Result := 'vowel';
    '0'..'9': Result := 'digit';
  else
    Result := 'other';
  end;
end;

function Answer(const Word: String): Integer;
begin
  case Word of
    'yes': Result := 1;
    'no': Result := 0;
  else Result := -1;
  end;
end;

begin
  WriteLn(Kind('e') + ' ' + Kind('7') + ' ' + Kind('x')); // expect: vowel digit other
  WriteLn(IntToStr(Answer('yes')) + IntToStr(Answer('no')) + IntToStr(Answer('?'))); // expect: 10-1
  S := '';
  for I := 5 downto 1 do S := S + IntToStr(I);
  WriteLn(S);                            // expect: 54321
  S := '';
  for I := 1 to 10 do
  begin
    if I mod 2 = 0 then Continue;
    if I > 7 then Break;
    S := S + IntToStr(I);
  end;
  WriteLn(S);                            // expect: 1357
  N := 0;
  I := 0;
  while I < 100 do
  begin
    I := I + 1;
    if I mod 3 <> 0 then Continue;
    N := N + I;
    if N > 50 then Break;
  end;
  WriteLn(IntToStr(N) + ' ' + IntToStr(I)); // expect: 63 18
  I := 0;
  repeat
    I := I + 2;
    if I = 4 then Continue;
  until I >= 8;
  WriteLn(IntToStr(I));                  // expect: 8
  N := 0;
  for I := 3 to 1 do N := N + 1;
  WriteLn(IntToStr(N));                  // expect: 0
  if N = 0 then
    if I = 99 then WriteLn('no') else WriteLn('dangling else'); // expect: dangling else
  case N of
    0: ;
  end;
  for I := MaxInt - 2 to MaxInt do N := N + 1;
  WriteLn(IntToStr(N));                  // expect: 3
end.
