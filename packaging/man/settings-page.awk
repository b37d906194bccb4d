# Makes the settings man page's list from the sample registry.ini: each "; NAME  text" comment and its
# continuation lines become one entry, so the page explains exactly what the sample does.
/^; [A-Z_]+ / && !/^; ---/ {
    name = $2
    text = $0
    sub(/^; [A-Z_]+ +/, "", text)
    printf ".TP\n.B %s\n%s\n", name, text
    next
}
/^;               / && name != "" {
    text = $0
    sub(/^; +/, "", text)
    print text
    next
}
{ name = "" }
