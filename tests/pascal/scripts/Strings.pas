// Strings: 1-based indexing read and write, concatenation with Char,
// comparison, the string built-ins.
var
  S, T: String;
  C: Char;
  I: Integer;
begin
  S := 'Hello';
  WriteLn(S + ', ' + 'World');           // expect: Hello, World
  WriteLn(IntToStr(Length(S)));          // expect: 5
  C := S[1];
  WriteLn(C);                            // expect: H
  S[1] := 'J';
  WriteLn(S);                            // expect: Jello
  T := S;
  T[5] := 'y';
  WriteLn(S + ' ' + T);                  // expect: Jello Jelly
  S := S + '!' + C;
  WriteLn(S);                            // expect: Jello!H
  WriteLn(Copy('abcdef', 2, 3));         // expect: bcd
  WriteLn(Copy('abcdef', 5, 10));        // expect: ef
  WriteLn('[' + Copy('abc', 9, 1) + ']'); // expect: []
  WriteLn(IntToStr(Pos('cd', 'abcdef'))); // expect: 3
  WriteLn(IntToStr(Pos('x', 'abc')));    // expect: 0
  S := 'abcdef';
  Delete(S, 2, 2);
  WriteLn(S);                            // expect: adef
  Insert('XY', S, 2);
  WriteLn(S);                            // expect: aXYdef
  WriteLn(UpperCase('Mixed Case'));      // expect: MIXED CASE
  WriteLn(LowerCase('Mixed Case'));      // expect: mixed case
  WriteLn(AnsiUpperCase('caf'#233));     // expect: CAFÉ
  WriteLn(StringOfChar('-', 5));         // expect: -----
  SetLength(S, 3);
  WriteLn(S);                            // expect: aXY
  if 'abc' < 'abd' then WriteLn('less'); // expect: less
  if ('a' = 'a') and ('ab' <> 'a') then WriteLn('eq'); // expect: eq
  WriteLn('It''s');                      // expect: It's
  WriteLn('A'#66'C');                    // expect: ABC
  I := StrToInt('123') + StrToIntDef('x', 7) + StrToInt('$10');
  WriteLn(IntToStr(I));                  // expect: 146
  WriteLn(Chr(65) + Chr(Ord('a') + 1));  // expect: Ab
  S := '';
  for I := 1 to 3 do S := S + IntToStr(I) + ',';
  WriteLn(S);                            // expect: 1,2,3,
end.
