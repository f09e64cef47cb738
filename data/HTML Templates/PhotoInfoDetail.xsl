<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- A photo's information as the publishing options chose it: the information columns in
     their order, each with its name when asked, the date or the time of a date column alone
     when only that was chosen, joined by the separator (a new line when it is one). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">

  <xsl:template name="PhotoInfo">
    <xsl:param name="image" select="."/>
    <xsl:variable name="withNames" select="$P/InfoColumns/ColumnNamePrefix = 'true'"/>
    <xsl:variable name="separator" select="string($P/InfoSeparatorChar)"/>
    <xsl:variable name="items">
      <xsl:for-each select="$P/InfoColumns/InfoColumn">
        <xsl:variable name="name" select="string(Name)"/>
        <xsl:variable name="value">
          <xsl:call-template name="InfoValue"><xsl:with-param name="image" select="$image"/></xsl:call-template>
        </xsl:variable>
        <xsl:if test="normalize-space($value) != ''">
          <item>
            <xsl:if test="$withNames">
              <xsl:choose>
                <xsl:when test="$name = '$Filename'">File Name: </xsl:when>
                <xsl:otherwise><xsl:value-of select="concat($name, ': ')"/></xsl:otherwise>
              </xsl:choose>
            </xsl:if>
            <xsl:value-of select="$value"/>
          </item>
        </xsl:if>
      </xsl:for-each>
    </xsl:variable>
    <xsl:for-each select="exsl:node-set($items)/item">
      <xsl:if test="position() &gt; 1">
        <xsl:choose>
          <xsl:when test="contains($separator, '&#10;')"><br/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$separator"/></xsl:otherwise>
        </xsl:choose>
      </xsl:if>
      <span class="info">
        <xsl:call-template name="Lines">
          <xsl:with-param name="text" select="string(.)"/>
        </xsl:call-template>
      </span>
    </xsl:for-each>
  </xsl:template>

  <!-- The text of one information column (the context, an InfoColumn) for the photo. -->
  <xsl:template name="InfoValue">
    <xsl:param name="image"/>
    <xsl:variable name="name" select="string(Name)"/>
    <xsl:variable name="column" select="$image/Columns/Column[@Name = $name]"/>
    <xsl:choose>
      <xsl:when test="DisplayValueField = 'DisplayValue-Date'">
        <xsl:value-of select="$column/Attribute/Field1"/>
      </xsl:when>
      <xsl:when test="DisplayValueField = 'DisplayValue-Time'">
        <xsl:value-of select="$column/Attribute/Field2"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$column/DisplayValue"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The heading of one information column (the context). -->
  <xsl:template name="InfoHeading">
    <xsl:choose>
      <xsl:when test="Name = '$Filename'">File Name</xsl:when>
      <xsl:when test="DisplayValueField = 'DisplayValue-Date'"><xsl:value-of select="concat(Name, ' (date)')"/></xsl:when>
      <xsl:when test="DisplayValueField = 'DisplayValue-Time'"><xsl:value-of select="concat(Name, ' (time)')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="Name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
