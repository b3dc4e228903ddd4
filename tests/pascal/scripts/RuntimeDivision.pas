// A run-time error carries the position of the failing instruction.
var
  I, J: Integer;
begin
  I := 1;
  J := 0;
  WriteLn('before');                     // expect: before
  I := I div J;
  WriteLn('after');
end.
// expect runtime error 8:10: Division by zero
