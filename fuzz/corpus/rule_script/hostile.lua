CRuleScript = nil
rule(1)
