<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The indexes: for every index column, its values in order, each with the photos that hold
     it (grouped through a key). A minimal index names the photos; a full one shows their
     thumbnails and information too. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:key name="vmkValue" match="Image/Columns/Column/Attribute"
           use="concat(../@Name, '&#9;', DisplayValue)"/>

  <xsl:template name="IndexLists">
    <xsl:variable name="minimal" select="$P/IndexInfo/MinimalIndex = 'true'"/>
    <xsl:if test="not($hasIndex)">
      <p class="empty">No index columns were chosen for these pages.</p>
    </xsl:if>
    <xsl:for-each select="$P/IndexInfo/IndexColumn">
      <xsl:variable name="column" select="string(.)"/>
      <div class="index">
        <h3><xsl:value-of select="$column"/></h3>
        <xsl:variable name="firsts"
            select="$images/Columns/Column[@Name = $column]/Attribute[generate-id() = generate-id(key('vmkValue', concat(../@Name, '&#9;', DisplayValue))[1])]"/>
        <xsl:if test="not($firsts)">
          <p class="empty">No photo has a value here.</p>
        </xsl:if>
        <ul>
          <xsl:for-each select="$firsts">
            <xsl:sort select="DisplayValue"/>
            <li>
              <span class="value"><xsl:value-of select="DisplayValue"/></span>
              <xsl:value-of select="concat(' (', count(key('vmkValue', concat(../@Name, '&#9;', DisplayValue))), ')')"/>
              <ul>
                <xsl:for-each select="key('vmkValue', concat(../@Name, '&#9;', DisplayValue))/../../..">
                  <xsl:variable name="page">
                    <xsl:call-template name="PhotoPageName"/>
                  </xsl:variable>
                  <xsl:variable name="name">
                    <xsl:call-template name="FileName"/>
                  </xsl:variable>
                  <li>
                    <a href="{$page}">
                      <xsl:if test="not($minimal)">
                        <img src="{concat($thumbPrefix, @DirectoryID, '.jpg')}" alt="{$name}" class="small"/>
                      </xsl:if>
                      <xsl:value-of select="$name"/>
                    </a>
                    <xsl:if test="not($minimal)">
                      <div class="detail"><xsl:call-template name="PhotoInfo"/></div>
                    </xsl:if>
                  </li>
                </xsl:for-each>
              </ul>
            </li>
          </xsl:for-each>
        </ul>
      </div>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
