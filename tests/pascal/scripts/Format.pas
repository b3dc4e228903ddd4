// Format with an array of const of mixed values.
var
  N: Integer;
  C: Char;
begin
  N := 42;
  C := 'z';
  WriteLn(Format('%d items, %s, %s', [N, 'text', C])); // expect: 42 items, text, z
  WriteLn(Format('%5d|%-4s|%.2f', [7, 'ab', 3.14159])); // expect:     7|ab  |3.14
  WriteLn(Format('%x %%', [255]));       // expect: FF %
  WriteLn(Format('none', []));           // expect: none
end.
