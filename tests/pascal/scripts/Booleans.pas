// Boolean logic with short circuit, comparisons of ordinals, not.
var
  Calls: Integer;

function Touch(V: Boolean): Boolean;
begin
  Calls := Calls + 1;
  Result := V;
end;

procedure Show(B: Boolean);
begin
  if B then WriteLn('True') else WriteLn('False');
end;

begin
  Calls := 0;
  Show(False and Touch(True));           // expect: False
  Show(True or Touch(True));             // expect: True
  WriteLn(IntToStr(Calls));              // expect: 0
  Show(True and Touch(False));           // expect: False
  Show(False or Touch(True));            // expect: True
  WriteLn(IntToStr(Calls));              // expect: 2
  Show(not (1 > 2));                     // expect: True
  Show(True xor True);                   // expect: False
  Show((3 >= 3) and (2 <= 1));           // expect: False
  Show(False < True);                    // expect: True
  Show('b' > 'a');                       // expect: True
end.
